// The hierarchy and the transform: parents, Euler angles, points between spaces, lookups in children.

#include "engine/core/core_fixture.h"

namespace ve::coretest {
namespace {

using Transform = CoreTest;

TEST_F(Transform, ReparentingKeepsWorldPositionAndRotationUnlessTold) {
    SceneObject* parent = createObject("Parent");
    parent->setPosition({10.0f, 0.0f, -4.0f});
    parent->setEulerAngles({0.0f, 90.0f, 30.0f});
    parent->setLocalScale({2.0f, 2.0f, 2.0f});
    SceneObject* child = createObject("Child");
    child->setPosition({1.0f, 2.0f, 3.0f});
    child->setEulerAngles({15.0f, 45.0f, 0.0f});
    const Quat worldRotation = child->rotation();

    child->setParent(parent);
    EXPECT_TRUE(near(child->position(), {1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(sameRotation(child->rotation(), worldRotation));
    EXPECT_FALSE(near(child->localPosition(), {1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(parent->children(), std::vector<SceneObject*>{child});
    EXPECT_EQ(scenes::roots(), std::vector<SceneObject*>{parent});

    child->setParent(nullptr);
    EXPECT_TRUE(near(child->position(), {1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(sameRotation(child->rotation(), worldRotation));
    EXPECT_EQ(scenes::roots(), (std::vector<SceneObject*>{parent, child}));

    // Keeping the local values instead moves the object along with its new parent.
    const Vec3 local = child->localPosition();
    child->setParent(parent, false);
    EXPECT_TRUE(near(child->localPosition(), local));
    EXPECT_TRUE(near(child->position(), parent->transformPoint(local)));
}

TEST_F(Transform, ParentUnderOwnDescendantIsRefused) {
    SceneObject* a = createObject("A");
    SceneObject* b = createObject("B", a);
    SceneObject* c = createObject("C", b);
    a->setParent(c);
    a->setParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(logs.count(LogKind::Error), 2u);
}

TEST_F(Transform, EulerAnglesReadBackInDegreesWithinAFullTurn) {
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}},
        {{-10.0f, -90.0f, -45.0f}, {350.0f, 270.0f, 315.0f}},
        {{45.0f, 180.0f, 90.0f}, {45.0f, 180.0f, 90.0f}},
        {{0.0f, 720.0f + 15.0f, 0.0f}, {0.0f, 15.0f, 0.0f}},
        {{89.0f, 10.0f, 5.0f}, {89.0f, 10.0f, 5.0f}},
    };
    SceneObject* o = createObject("O");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set.x << ", " << c.set.y << ", " << c.set.z);
        o->setLocalEulerAngles(c.set);
        EXPECT_TRUE(near(o->localEulerAngles(), c.read, 1e-2f));
    }
}

TEST_F(Transform, EulerAnglesThatHaveAnotherReadingStillGiveTheSameRotation) {
    // Past 90 degrees of pitch, and looking straight up or down, other angles say the same thing.
    const Vec3 cases[] = {{120.0f, 30.0f, 10.0f}, {90.0f, 30.0f, 20.0f}, {270.0f, 0.0f, 40.0f}, {-90.0f, 10.0f, 0.0f}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y << ", " << e.z);
        const Vec3 back = eulerFromQuat(quatFromEuler(e));
        EXPECT_TRUE(sameRotation(quatFromEuler(back), quatFromEuler(e)));
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
}

TEST_F(Transform, EulerAnglesTurnAboutZThenXThenY) {
    struct Case {
        Vec3 euler;
        Vec3 in;
        Vec3 out;
    };
    // Each pair of axes is chosen so that the other order would give another result.
    const Case cases[] = {
        {{0.0f, 90.0f, 0.0f}, kForward, kRight},    // yaw turns forward to the right
        {{90.0f, 0.0f, 0.0f}, kForward, -kUp},      // pitch turns forward down
        {{0.0f, 0.0f, 90.0f}, kRight, kUp},         // roll turns right to up
        {{90.0f, 90.0f, 0.0f}, kRight, -kForward},  // x before y
        {{90.0f, 0.0f, 90.0f}, kUp, -kRight},       // z before x
        {{0.0f, 90.0f, 90.0f}, kUp, kForward},      // z before y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        EXPECT_TRUE(near(quatFromEuler(c.euler) * c.in, c.out));
    }
}

TEST_F(Transform, RotateLocalTurnsAboutTheObjectsOwnAxes) {
    SceneObject* o = createObject("O");
    o->setEulerAngles({0.0f, 90.0f, 0.0f});
    EXPECT_TRUE(near(o->forward(), kRight));
    o->rotateLocal({90.0f, 0.0f, 0.0f});  // pitch about its own right, which is world -z now
    EXPECT_TRUE(near(o->forward(), -kUp));
    EXPECT_TRUE(near(o->right(), -kForward));
    o->rotateLocal({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(near(o->forward(), -kUp));
}

TEST_F(Transform, PointsGoBetweenLocalAndWorldThroughEveryParent) {
    SceneObject* root = createObject("Root");
    root->setPosition({5.0f, 0.0f, 0.0f});
    root->setEulerAngles({0.0f, 90.0f, 0.0f});
    root->setLocalScale({2.0f, 1.0f, 1.0f});
    SceneObject* arm = createObject("Arm", root);
    arm->setLocalPosition({0.0f, 1.0f, 1.0f});
    arm->setLocalScale({1.0f, 3.0f, 1.0f});

    // Arm's (1, 1, 0): scaled to (1, 3, 0), moved to (1, 4, 1) in Root, scaled to (2, 4, 1),
    // turned a quarter right to (1, 4, -2), then moved to (6, 4, -2).
    EXPECT_TRUE(near(arm->transformPoint({1.0f, 1.0f, 0.0f}), {6.0f, 4.0f, -2.0f}));
    EXPECT_TRUE(near(arm->inverseTransformPoint({6.0f, 4.0f, -2.0f}), {1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(near(arm->position(), arm->transformPoint({0.0f, 0.0f, 0.0f})));
    EXPECT_TRUE(near(arm->transformDirection(kForward), kRight));
    EXPECT_TRUE(near(arm->inverseTransformDirection(kRight), kForward));

    // A flat scale of zero does not poison the way back with infinities.
    arm->setLocalScale({1.0f, 0.0f, 1.0f});
    const Vec3 back = arm->inverseTransformPoint({6.0f, 4.0f, -2.0f});
    EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
}

class Marker : public Component {
public:
    explicit Marker(int id) : id(id) {}
    int id;
};

TEST_F(Transform, ComponentInChildrenSearchesDepthFirstAndSkipsInactiveUnlessAsked) {
    SceneObject* root = createObject("Root");
    SceneObject* a = createObject("A", root);
    SceneObject* a1 = createObject("A1", a);
    SceneObject* b = createObject("B", root);
    a1->addComponent<Marker>(1);
    b->addComponent<Marker>(2);

    ASSERT_NE(root->getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<Marker>()->id, 1);  // a grandchild before a later child
    root->addComponent<Marker>(0);
    EXPECT_EQ(root->getComponentInChildren<Marker>()->id, 0);  // the object itself first

    auto ids = [](const std::vector<Marker*>& found) {
        std::vector<int> out;
        for (Marker* m : found) out.push_back(m->id);
        return out;
    };
    EXPECT_EQ(ids(root->getComponentsInChildren<Marker>()), (std::vector<int>{0, 1, 2}));

    a->setActive(false);
    EXPECT_EQ(ids(root->getComponentsInChildren<Marker>()), (std::vector<int>{0, 2}));
    EXPECT_EQ(ids(root->getComponentsInChildren<Marker>(true)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a->getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a->getComponentInChildren<Marker>(true)->id, 1);
}

}  // namespace
}  // namespace ve::coretest
