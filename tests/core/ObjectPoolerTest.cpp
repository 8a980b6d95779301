/*
 * Checks the pool that hands out ready-made copies of templates by name. Pool builds one from a
 * list of items and runs a frame, after which the tests ask for copies directly or through an
 * Asker, which asks from inside its own start as game objects do. Asking does not reserve
 * anything: a copy counts as taken once it is switched on and is free again once switched off. The
 * pool is reached through a static instance, so a test has one working pool at a time.
 */
#include "CoreFixture.h"

#include "core/ObjectPooler.h"

#include <string>
#include <vector>

namespace {

using coretest::CoreTest;

// Marks copies so a test can tell that the template's builder made them.
class Marker : public Behaviour {};

// Takes its whole set at its first enable, activating each copy before asking for the next.
class Asker : public Behaviour {
 public:
  std::string tag;
  // How many copies to ask for; taken ends up with that many entries.
  int count = 0;
  GameObject* parent = nullptr;
  std::vector<GameObject*> taken;
  void OnStart() override {
    for (int i = 0; i < count; ++i) {
      GameObject* g = ObjectPooler::instance->GetPooledObject(tag);
      // Recorded before the null check, so a refused request leaves a null entry that the tests
      // can see.
      taken.push_back(g);
      if (!g) continue;
      if (parent) g->SetParent(parent);
      // Switching the copy on is what takes it. Left inactive, the same copy could be handed out
      // again at the next turn of the loop.
      g->SetActive(true);
    }
  }
};

// The builder runs for each copy made, so a Marker on a copy shows that it came through the
// template and is not just an empty object with the right name.
ObjectPoolItem Item(const char* name, int amount, bool expand) {
  return ObjectPoolItem{Template{name, [](GameObject& g) { g.AddComponent<Marker>(); }}, amount, expand};
}

class ObjectPoolerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Open();
  }
  ObjectPooler& Pool(std::vector<ObjectPoolItem> items) {
    // The items are set inside the Build callback, so the list is there when the pool starts and
    // makes its copies.
    engine().Build([&] {
      auto* pool = GameObject::Create("ObjectPooler")->AddComponent<ObjectPooler>();
      pool->itemsToPool = std::move(items);
    });
    Frames(1);
    return *ObjectPooler::instance;
  }
};

TEST_F(ObjectPoolerTest, PreFillMakesInactiveNamedCopiesOfEveryTemplateInOrder) {
  ObjectPooler& pool = Pool({Item("Sol", 2, true), Item("Ennemi", 3, true)});
  ASSERT_EQ(pool.pooledObjects.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const GameObject* g = pool.pooledObjects[i];
    // The first two copies come from the first template and the next three from the second; each
    // has "(Clone)" added to its template's name.
    EXPECT_EQ(g->name, i < 2 ? "Sol(Clone)" : "Ennemi(Clone)");
    EXPECT_FALSE(g->activeSelf());
    EXPECT_NE(g->GetComponent<Marker>(), nullptr);
  }
}

TEST_F(ObjectPoolerTest, AnExpandingTemplateGrowsWhenItsCopiesRunOut) {
  ObjectPooler& pool = Pool({Item("Projectile", 6, true)});
  // A copy of the list, since the pool's own vector grows while the Asker takes its set.
  const std::vector<GameObject*> prefilled = pool.pooledObjects;
  Asker* asker = nullptr;
  engine().Build([&] {
    asker = GameObject::Create("Projectiles")->AddComponent<Asker>();
    asker->tag = "Projectile";
    // Ten are asked of a pool of six: the first six must be the prefilled copies in their order,
    // and the last four are made on demand and join the pool.
    asker->count = 10;
  });
  Frames(1);
  ASSERT_EQ(asker->taken.size(), 10u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(asker->taken[i], prefilled[i]);
  for (std::size_t i = 6; i < 10; ++i) {
    ASSERT_NE(asker->taken[i], nullptr);
    EXPECT_EQ(asker->taken[i]->name, "Projectile(Clone)");
    EXPECT_NE(asker->taken[i]->GetComponent<Marker>(), nullptr);
  }
  EXPECT_EQ(pool.pooledObjects.size(), 10u);
}

TEST_F(ObjectPoolerTest, AFixedTemplateRunsDry) {
  ObjectPooler& pool = Pool({Item("Impact", 8, false)});
  for (int i = 0; i < 8; ++i) {
    GameObject* g = pool.GetPooledObject("Impact");
    ASSERT_NE(g, nullptr);
    g->SetActive(true);
  }
  EXPECT_EQ(pool.GetPooledObject("Impact"), nullptr);
  // Asked twice to show that a refusal changes nothing: the pool still holds eight copies
  // afterwards.
  EXPECT_EQ(pool.GetPooledObject("Impact"), nullptr);
  EXPECT_EQ(pool.pooledObjects.size(), 8u);
}

TEST_F(ObjectPoolerTest, NamesMatchExactly) {
  // The template "Blood" has no copies and may not grow, so any copy handed out for it would have
  // to come from "BloodSol" by a partial match.
  ObjectPooler& pool = Pool({Item("BloodSol", 2, true), Item("Blood", 0, false), Item("Eclat", 1, true)});
  EXPECT_EQ(pool.GetPooledObject("Blood"), nullptr);
  EXPECT_EQ(pool.GetPooledObject("Blo"), nullptr);
  // Copies are asked for by the template's name, not by the name the copies carry.
  EXPECT_EQ(pool.GetPooledObject("Eclat(Clone)"), nullptr);
  EXPECT_EQ(pool.GetPooledObject("eclat"), nullptr);
  EXPECT_EQ(pool.GetPooledObject("Unknown"), nullptr);
  ASSERT_NE(pool.GetPooledObject("BloodSol"), nullptr);
  EXPECT_EQ(pool.GetPooledObject("BloodSol")->name, "BloodSol(Clone)");
  // 2 + 0 + 1 copies: none of the failed requests added one.
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
}

TEST_F(ObjectPoolerTest, ACopyReturnedToThePoolIsHandedOutAgain) {
  ObjectPooler& pool = Pool({Item("Special", 1, false)});
  GameObject* g = pool.GetPooledObject("Special");
  g->SetActive(true);
  EXPECT_EQ(pool.GetPooledObject("Special"), nullptr);
  g->SetActive(false);
  EXPECT_EQ(pool.GetPooledObject("Special"), g);
}

TEST_F(ObjectPoolerTest, ACopyHeldUnderAHiddenParentIsNotHandedOutTwice) {
  // Two copies, so that a second one is free when the first is hidden; the template may not grow,
  // so the answer must come from these two.
  ObjectPooler& pool = Pool({Item("Sol", 2, false)});
  Asker* asker = nullptr;
  engine().Build([&] {
    GameObject* screen = GameObject::Create("Screen1");
    asker = screen->AddComponent<Asker>();
    asker->tag = "Sol";
    asker->count = 1;
    asker->parent = GameObject::Create("Sols", screen);
  });
  Frames(1);
  // The copy sits two levels down, under Sols, and is not switched off itself. The pool must go by
  // the copy's own state: judging by whether it shows on screen would give the same object to two
  // owners.
  asker->gameObject()->SetActive(false);
  GameObject* next = pool.GetPooledObject("Sol");
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, asker->taken[0]);
}

TEST_F(ObjectPoolerTest, ThePreFillComesBeforeEveryLaterObjectsFirstEnable) {
  Asker* asker = nullptr;
  engine().Build([&] {
    auto* pool = GameObject::Create("ObjectPooler")->AddComponent<ObjectPooler>();
    // Exactly as many copies as the Asker wants, and no growth: if it started before the pre-fill,
    // its list would hold nulls.
    pool->itemsToPool = {Item("Sol", 4, false)};
    asker = GameObject::Create("Sols")->AddComponent<Asker>();
    asker->tag = "Sol";
    asker->count = 4;
  });
  Frames(1);
  ASSERT_EQ(asker->taken.size(), 4u);
  for (GameObject* g : asker->taken) ASSERT_NE(g, nullptr);
}

TEST_F(ObjectPoolerTest, ASecondPoolRemovesItselfAndMakesNoCopies) {
  ObjectPooler& first = Pool({Item("Sol", 2, true)});
  ObjectPooler* second = nullptr;
  engine().Build([&] {
    second = GameObject::Create("SecondPool")->AddComponent<ObjectPooler>();
    second->itemsToPool = {Item("Ennemi", 3, true)};
  });
  // Read before the next frame, and second is not followed after this point, because a destroyed
  // object does not outlast its removal.
  EXPECT_TRUE(second->gameObject()->destroyed());
  engine().Frame();
  // The first pool stays the shared instance, with its own two copies and none of the second
  // pool's template.
  EXPECT_EQ(ObjectPooler::instance, &first);
  EXPECT_EQ(first.pooledObjects.size(), 2u);
  EXPECT_EQ(engine().Find("Ennemi(Clone)"), nullptr);
}

}  // namespace
