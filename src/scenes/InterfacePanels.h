#pragma once

class EcranIntroPersoScript;
class EcranJeuScript;
class EcranPauseScript;
class EcranPrincipalScript;
class GameObject;
class GestionEcransUIScript;
class OptionsScript;
class PersoScript;
class WeaponScript;

// Builders of the interface panels under the canvas, each created hidden; the panel switcher
// shows the first one for the launch mode. A null weapon is taken from the live one when the
// panel first shows.

/// The in-game panel: arrows, ready buttons, touch areas, pause button, score.
EcranJeuScript* BuildEcranJeu(GameObject* canvas, PersoScript* perso, WeaponScript* weapon);
/// The pause panel: veil and resume button.
EcranPauseScript* BuildEcranPause(GameObject* canvas, EcranJeuScript* ecranJeu);
/// The character intro: the beam.
EcranIntroPersoScript* BuildEcranIntroPerso(GameObject* canvas, GameObject* ecranJeu, PersoScript* perso,
                                            WeaponScript* weapon);
/// The main menu: title, hand, play area, options, leaderboard and achievements buttons, best
/// score, start-up cover.
EcranPrincipalScript* BuildEcranPrincipal(GameObject* canvas, GameObject* ecranIntroPerso);
/// The options panel: veil, card, the sound and music switches, the accessibility card and its
/// three rows, and the copy of the options button that closes it (unless closeButton is false),
/// laid out around placeButtonOptions when it first shows.
OptionsScript* BuildOptions(GameObject* canvas, GameObject* placeButtonOptions, bool closeButton = true);
/// The switcher that opens the panel of the launch mode; build it after every panel.
GestionEcransUIScript* BuildGestionEcransUI(GameObject* canvas, EcranPrincipalScript* menu,
                                            GameObject* ecranIntroPerso, GameObject* ecranJeu,
                                            GameObject* ecranGameOver);
