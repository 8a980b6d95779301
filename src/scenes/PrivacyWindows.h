#pragma once

/// The launch scene's interface: a canvas with the privacy window and the rating window over a
/// plain backdrop, both hidden until the privacy manager shows the one it needs.
void BuildPrivacyWindows();
