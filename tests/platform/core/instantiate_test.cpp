// Cloning: the whole hierarchy at a position without a parent, declared fields
// copied with inner references redirected into the clone, and what a clone's
// Awake can rely on.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

using ::testing::ElementsAre;

// Only the fields named in Describe travel into a clone; the others begin at their initial values.
// The AtAwake members keep what Awake saw, because looking at the clone after Instantiate could
// not tell whether a value was there before Awake or was filled in later.
class Part : public Component {
  KC_COMPONENT(Part)
 public:
  static void Describe(TypeBuilder<Part>& t) {
    t.Field("count", &Part::count);
    t.Field("label", &Part::label);
    t.Field("link", &Part::link);
    t.Field("partner", &Part::partner);
    t.Field("links", &Part::links);
  }

  // Declared: copied into a clone.
  int count = 0;
  std::string label;
  Ref<SceneObject> link;
  Ref<Part> partner;
  std::vector<Ref<SceneObject>> links;
  // Run-time state: a clone starts from these values.
  int runtime = 5;
  int updates = 0;

  // What Awake found.
  bool awoke = false;
  // Starts at -1, not at the 0 that count starts from, so an Awake that never ran does not look
  // like one that found an uncopied count.
  int countAtAwake = -1;
  std::size_t childrenAtAwake = 0;
  Vec3 positionAtAwake;
  SceneObject* linkAtAwake = nullptr;
  int partnerCountAtAwake = -1;

  void Awake() override {
    awoke = true;
    countAtAwake = count;
    childrenAtAwake = GetObject().Children().size();
    positionAtAwake = GetObject().Position();
    linkAtAwake = link.Get();
    // An empty partner gives -1, as for the second Part on the card's root, which has none.
    partnerCountAtAwake = partner ? partner->count : -1;
  }
  void Update() override { ++updates; }
};
KC_DEFINE_COMPONENT(Part)

class CoreClone : public test::EngineTest {
 protected:
  // A template child is given its parent when it is created, while a scene object is made first
  // and attached afterwards. Both branches end in the same hierarchy, so each test can run on
  // either kind of original.
  SceneObject& Child(SceneObject& parent, const std::string& name, bool asTemplate) {
    if (asTemplate) return scene().CreateTemplateObject(name, &parent);
    SceneObject& o = scene().CreateObject(name);
    o.SetParent(&parent, false);
    return o;
  }

  // Card (count 3, "cat") with Face (its own Part) holding Label, and an inactive
  // Back; Card's Part links into the hierarchy and to an object outside it.
  struct Card {
    SceneObject* root;
    SceneObject* face;
    SceneObject* back;
    SceneObject* outside;
    Part* rootPart;
    Part* facePart;
    Part* disabledPart;
  };
  Card MakeCard(bool asTemplate) {
    Card c{};
    c.outside = &scene().CreateObject("Outside");
    c.root = asTemplate ? &scene().CreateTemplateObject("Card", nullptr) : &scene().CreateObject("Card");
    c.root->SetLocalPosition({1, 2, 3});
    c.root->SetLocalScale({2, 2, 1});
    c.face = &Child(*c.root, "Face", asTemplate);
    c.face->SetLocalPosition({0, 1, 0});
    c.face->SetLocalScale({0.5f, 0.5f, 1});
    Child(*c.face, "Label", asTemplate);
    c.back = &Child(*c.root, "Back", asTemplate);
    c.back->SetActive(false);

    c.rootPart = c.root->AddComponent<Part>();
    c.facePart = c.face->AddComponent<Part>();
    // A second Part on the same object as rootPart. It sits at index 1 of Components(), and
    // GetComponent<Part>() gives the first one, so tests reach this one by index.
    c.disabledPart = c.root->AddComponent<Part>();
    c.disabledPart->SetEnabled(false);
    c.disabledPart->label = "second";

    // Values are set only after AddComponent, so when the card is a scene object its own Awake ran
    // with the defaults. Finding 3 at Awake is therefore possible only in a clone.
    c.rootPart->count = 3;
    c.rootPart->label = "cat";
    c.rootPart->link = Ref<SceneObject>(c.face);
    c.rootPart->partner = Ref<Part>(c.facePart);
    c.rootPart->links = {Ref<SceneObject>(c.root), Ref<SceneObject>(c.face), Ref<SceneObject>(c.outside)};
    // Differs from the initial 5, so a clone that wrongly copied this undeclared field would show
    // 9.
    c.rootPart->runtime = 9;
    c.facePart->count = 7;
    c.facePart->link = Ref<SceneObject>(c.outside);
    // The two parts refer to each other, so both copies have to exist before the references
    // between them can be redirected.
    c.facePart->partner = Ref<Part>(c.rootPart);
    return c;
  }
};

class CoreCloneOf : public CoreClone, public ::testing::WithParamInterface<bool> {};

TEST_P(CoreCloneOf, CopiesTheWholeHierarchyAtThePositionWithNoParent) {
  SceneObject& holder = scene().CreateObject("Holder");
  const Card card = MakeCard(GetParam());
  // Only the scene original gets a parent. That makes the check for no parent mean something,
  // since a clone made beside its original would end up under Holder.
  if (!GetParam()) card.root->SetParent(&holder, false);

  SceneObject& clone = scene().Instantiate(*card.root, {10, 0, 0});

  EXPECT_NE(&clone, card.root);
  EXPECT_FALSE(clone.IsTemplate());
  EXPECT_EQ(clone.Name(), "Card");
  EXPECT_EQ(clone.Parent(), nullptr);
  EXPECT_EQ(scene().Roots().back(), &clone);
  EXPECT_EQ(clone.Position(), (Vec3{10, 0, 0}));
  EXPECT_EQ(clone.LocalScale(), (Vec3{2, 2, 1}));
  ASSERT_EQ(clone.Children().size(), 2u);
  SceneObject& face = *clone.Children()[0];
  SceneObject& back = *clone.Children()[1];
  EXPECT_EQ(face.Name(), "Face");
  EXPECT_EQ(back.Name(), "Back");
  EXPECT_EQ(face.LocalPosition(), (Vec3{0, 1, 0}));
  EXPECT_EQ(face.LocalScale(), (Vec3{0.5f, 0.5f, 1}));
  // The root's scale applies to the child's offset: 10 + 2*0 gives x = 10 and 0 + 2*1 gives y = 2.
  EXPECT_EQ(face.Position(), (Vec3{10, 2, 0}));
  ASSERT_EQ(face.Children().size(), 1u);
  EXPECT_EQ(face.Children()[0]->Name(), "Label");
  EXPECT_TRUE(face.ActiveSelf());
  EXPECT_FALSE(back.ActiveSelf());

  // The original is left as it was.
  EXPECT_EQ(card.root->LocalPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(card.root->Children().size(), 2u);
  EXPECT_EQ(card.root->Parent(), GetParam() ? nullptr : &holder);

  // The copy consists of four objects, Card, Face, Label and Back, but the trace has one "spawn"
  // event, for the root alone.
  const auto spawned = EventsNamed("spawn");
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0]["object"], "Card");
}

TEST_P(CoreCloneOf, CopiesDeclaredFieldsAndRedirectsInnerReferences) {
  const Card card = MakeCard(GetParam());

  SceneObject& clone = scene().Instantiate(*card.root, {10, 0, 0});

  SceneObject* face = clone.FindChild("Face");
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(clone.Components().size(), 2u);
  // The casts rely on MakeCard putting nothing but Parts on the root. Taking them by index also
  // checks that components keep their order in the clone.
  auto* rootPart = static_cast<Part*>(clone.Components()[0].get());
  auto* disabledPart = static_cast<Part*>(clone.Components()[1].get());
  auto* facePart = face->GetComponent<Part>();
  ASSERT_NE(facePart, nullptr);

  EXPECT_EQ(rootPart->count, 3);
  EXPECT_EQ(rootPart->label, "cat");
  EXPECT_EQ(rootPart->link.Get(), face);
  EXPECT_EQ(rootPart->partner.Get(), facePart);
  // The same rule holds inside a vector, entry by entry: root and face become the clone's own,
  // while the object outside the card stays the one the original refers to.
  EXPECT_THAT(rootPart->links, ElementsAre(Ref<SceneObject>(&clone), Ref<SceneObject>(face),
                                           Ref<SceneObject>(card.outside)));
  EXPECT_EQ(rootPart->runtime, 5);
  EXPECT_EQ(facePart->count, 7);
  EXPECT_EQ(facePart->link.Get(), card.outside);
  EXPECT_EQ(facePart->partner.Get(), rootPart);
  EXPECT_TRUE(rootPart->IsEnabled());
  // The enabled flag is carried over although Describe does not name it.
  EXPECT_FALSE(disabledPart->IsEnabled());
  EXPECT_EQ(disabledPart->label, "second");

  // The original's references still point into the original.
  EXPECT_EQ(card.rootPart->link.Get(), card.face);
  EXPECT_EQ(card.facePart->partner.Get(), card.rootPart);
}

TEST_P(CoreCloneOf, AwakeSeesTheFinishedClone) {
  const Card card = MakeCard(GetParam());

  SceneObject& clone = scene().Instantiate(*card.root, {10, 0, 0});

  auto* rootPart = clone.GetComponent<Part>();
  auto* facePart = clone.FindChild("Face")->GetComponent<Part>();
  // No Step has run yet, so Awake must have been called within Instantiate itself.
  ASSERT_TRUE(rootPart->awoke);
  ASSERT_TRUE(facePart->awoke);
  EXPECT_EQ(rootPart->countAtAwake, 3);
  EXPECT_EQ(rootPart->childrenAtAwake, 2u);
  EXPECT_EQ(rootPart->positionAtAwake, (Vec3{10, 0, 0}));
  EXPECT_EQ(rootPart->linkAtAwake, clone.FindChild("Face"));
  // The face woke after the root's fields were in place, not only its own.
  EXPECT_EQ(facePart->partnerCountAtAwake, 3);
  EXPECT_EQ(facePart->positionAtAwake, (Vec3{10, 2, 0}));
}

INSTANTIATE_TEST_SUITE_P(Originals, CoreCloneOf, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Template" : "SceneObject"); });

TEST_F(CoreClone, InactiveOriginalGivesAnInactiveClone) {
  SceneObject& original = scene().CreateObject("Sleeper");
  original.SetActive(false);
  EXPECT_FALSE(scene().Instantiate(original, {}).ActiveSelf());
}

// Given a component, Instantiate copies its whole object and returns the counterpart of that very
// component. The second Part is used because returning simply the first of the class would then be
// caught, by the label and by the index.
TEST_F(CoreClone, CloningAComponentGivesTheSameComponentOfTheClone) {
  const Card card = MakeCard(true);

  Part* cloned = scene().Instantiate(*card.disabledPart, {0, 0, 0});

  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, card.disabledPart);
  EXPECT_EQ(cloned->label, "second");
  EXPECT_EQ(cloned->GetObject().Parent(), nullptr);
  EXPECT_EQ(cloned->GetObject().Components()[1].get(), cloned);
}

// A template's component gets neither Awake nor Update, and Find does not see the template. After
// cloning, the same name finds the clone, so it is not the name that keeps the template out.
TEST_F(CoreClone, CloneOfATemplateLivesInTheSceneWhileTheTemplateNeverDoes) {
  const Card card = MakeCard(true);
  EXPECT_EQ(scene().Find("Card"), nullptr);
  EXPECT_FALSE(card.rootPart->awoke);

  SceneObject& clone = scene().Instantiate(*card.root, {0, 0, 0});
  Step(3);

  EXPECT_EQ(scene().Find("Card"), &clone);
  EXPECT_EQ(clone.GetComponent<Part>()->updates, 3);
  EXPECT_EQ(card.rootPart->updates, 0);
  EXPECT_FALSE(card.rootPart->awoke);
}

}  // namespace
}  // namespace kc
