// Texture projection: the reference transform, the five projections, wraps, repeat and warp.
#include "shading/projection.h"
#include "instance_ptr.h"
#include "planned_lookups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

#include "preparation/frame_preparation.h"
#include "record/instance_lifecycle.h"
#include "shading/shading_pass.h"

namespace velluto {
namespace {

// Checks texture projection one stage at a time on a single channel. A test sets the type, axis,
// sizes and wraps on the instance, and the fixture then runs a point through referencePosition and
// projectSample and compares the texture coordinates with values worked out by hand.
// cylinderAngle, sphereAngles and wrapUnit are also called directly with edge-case arguments. The
// last test leaves the fixture and goes through prepareFrame and evaluate, where leaving the image
// shows only in the shaded luminosity.
constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-12;
constexpr int kChannel = kDiffuse;

struct Point {
    double x, y, z;
};

struct Uv {
    double u, v;
};

// One channel of a fresh instance as frame preparation leaves it without a reference object,
// velocity or warp, and a record whose object position the cases set.
class Projection : public ::testing::Test {
  protected:
    // Makes the reference transform and the warp neutral on every channel, so a case sets only
    // what it is about. Texture size, centre, wrap and repeat keep the values createInstance gives
    // them.
    void SetUp() override {
        instance_.reset(createInstance());
        for (int c = 0; c < kChannelCount; ++c) {
            for (int k = 0; k < 3; ++k) {
                m().refScale[c][k] = 1.0;
                m().refPosition[c][k] = 0.0;
                m().refRotation[c][k] = 0.0;
                m().velocityOffset[c][k] = 0.0;
            }
            m().curWarpH[c] = 0.0;
            m().curWarpV[c] = 0.0;
            // Comes after the angles of this channel are zeroed, because it prepares the rotation
            // from them.
            prepareReferenceRotation(m(), c);
        }
        // 0.5 is the neutral warp source: the shift is proportional to source - 0.5, so even a
        // non-zero warp amount moves nothing.
        for (double &e : entry_) e = 0.5;
        record_ = {};
        // Indices 0, 4 and 8 are the diagonal of the 3 x 3 matrix, which turns normals into object
        // space.
        for (int i = 0; i < 9; i += 4) record_.objectDirection[i] = 1.0;  // identity
    }

    MapperInstance &m() { return *instance_; }

    // Stores the enums as plain ints, the way the instance holds them. Tests of out-of-range
    // values write the fields directly instead.
    void setType(TextureType type, TextureAxis axis) {
        m().textureType[kChannel] = static_cast<int>(type);
        m().textureAxis[kChannel] = static_cast<int>(axis);
    }

    // Texture coordinates of an object-space point; false for the outside result.
    bool project(const Point &p, Uv &out) {
        record_.objectPosition[0] = p.x;
        record_.objectPosition[1] = p.y;
        record_.objectPosition[2] = p.z;
        // The reference transform comes first. Its result r is what gets projected, while the
        // record is still passed on because the cubic types choose their face from its normals.
        const Vec3 r = referencePosition(m(), record_, kChannel);
        // Starts at -1, which no expected result contains, so coordinates left unwritten show up
        // as a mismatch.
        TexturePoint t{-1.0, -1.0};
        const bool inside = projectSample(m(), record_, kChannel, r, m().textureCenter[kChannel],
                                          m().textureSize[kChannel], entry_, t);
        out = {t.u, t.v};
        return inside;
    }

    // The check does not stop the test: an outside point is reported and its coordinates are still
    // returned for comparison.
    Uv projectInside(const Point &p) {
        Uv out{};
        EXPECT_TRUE(project(p, out));
        return out;
    }

    InstancePtr instance_;
    host::ShadingRecord record_{};
    double entry_[kChannelCount] = {};
};

struct PointCase {
    Point p;
    Uv expected;
};

// The comparison is absolute and does not treat 0 and 1 as the same place, so a result on the
// wrong side of the seam fails.
void expectUv(const Uv &got, const Uv &expected) {
    EXPECT_NEAR(got.u, expected.u, kTolerance);
    EXPECT_NEAR(got.v, expected.v, kTolerance);
}

// With unit size, u = x + 0.5 and v = 0.5 - y: the point (0.5, 0.5) gives (1, 0), so v runs
// downwards. The differing z values show that the component along the axis has no effect.
TEST_F(Projection, PlanarZMapsTheUnitSquare) {
    setType(TextureType::Planar, TextureAxis::Z);
    const PointCase cases[] = {
        {{0.0, 0.0, 3.0}, {0.5, 0.5}},
        {{0.5, 0.5, -2.0}, {1.0, 0.0}},
        {{-0.5, -0.5, 0.0}, {0.0, 1.0}},
    };
    for (const PointCase &c : cases) {
        // Names the case in any failure below. Without it, a failure inside expectUv would point
        // to the same helper line for every case.
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        expectUv(projectInside(c.p), c.expected);
    }
}

TEST_F(Projection, PlanarAxesTakeTheirTwoComponents) {
    // Three different components, so a swapped pair changes the result. For axis X, u = 0.3 + 0.5
    // = 0.8 and v = 0.5 - 0.2 = 0.3.
    const Point p{0.1, 0.2, 0.3};
    const struct {
        TextureAxis axis;
        Uv expected;
    } cases[] = {
        {TextureAxis::X, {0.8, 0.3}},  // Z, -Y
        {TextureAxis::Y, {0.6, 0.2}},  // X, -Z
        {TextureAxis::Z, {0.6, 0.3}},  // X, -Y
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        setType(TextureType::Planar, c.axis);
        expectUv(projectInside(p), c.expected);
    }
}

// Both ends of the unit range count as inside, and each direction is tested only when its own
// repeat is off. An x of 0.5000001 gives u = 1.0000001, which is outside with width repeat 0 and
// inside with 1.
TEST_F(Projection, RepeatOffEndsJustBeyondTheEdge) {
    setType(TextureType::Planar, TextureAxis::Z);
    const struct {
        Point p;
        int widthRepeat, heightRepeat;
        bool inside;
    } cases[] = {
        {{0.5, 0.0, 0.0}, 0, 1, true},         // u = 1.0 exactly
        {{-0.5, 0.0, 0.0}, 0, 1, true},        // u = 0.0 exactly
        {{0.5000001, 0.0, 0.0}, 0, 1, false},  // u just above 1
        {{0.5000001, 0.0, 0.0}, 1, 1, true},
        {{0.0, 0.5000001, 0.0}, 0, 1, true},  // v below 0, but height repeats
        {{0.0, 0.5000001, 0.0}, 1, 0, false},
        {{0.0, -0.5, 0.0}, 1, 0, true},  // v = 1.0 exactly
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        // Both flags are set for every case, so nothing carries over from the one before.
        m().widthRepeat[kChannel] = c.widthRepeat;
        m().heightRepeat[kChannel] = c.heightRepeat;
        Uv out{};
        EXPECT_EQ(project(c.p, out), c.inside);
    }
}

// The angle is cylinderAngle(-X, Z) and u = 1 - angle / 2π. The point (1, 0, 0) has an angle of
// π/2 and gives 0.75; (-1, 0, 0) has -π/2 and gives 1.25, which wraps to 0.25. Angle 0 gives u =
// 1, not 0.
TEST_F(Projection, CylinderAroundY) {
    setType(TextureType::Cylindrical, TextureAxis::Y);
    const PointCase cases[] = {
        {{0.0, 0.0, 1.0}, {1.0, 0.5}},
        {{1.0, 0.0, 0.0}, {0.75, 0.5}},
        {{0.0, 0.0, -1.0}, {0.5, 0.5}},
        {{-1.0, 0.0, 0.0}, {0.25, 0.5}},  // 1.25 before the final wrap
        {{0.0, 0.2, 1.0}, {1.0, 0.3}},    // v = -Y / Sy + 0.5
    };
    for (const PointCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << ", " << c.p.z);
        expectUv(projectInside(c.p), c.expected);
    }
}

// The angle can carry u past 1 on a point that lies properly on the surface, so a width test would
// cut away part of the cylinder. Only v can leave the image: 0.5 - 0.6 = -0.1.
TEST_F(Projection, CylinderTestsRepeatOnlyAlongItsAxis) {
    setType(TextureType::Cylindrical, TextureAxis::Y);
    m().widthRepeat[kChannel] = 0;
    m().heightRepeat[kChannel] = 0;
    Uv out{};
    EXPECT_TRUE(project({-1.0, 0.0, 0.0}, out));  // u = 1.25 is not tested
    EXPECT_FALSE(project({0.0, 0.6, 1.0}, out));  // v = -0.1
}

// The angle is 0 along positive q and falls as p grows. For negative q it is measured from π, so
// (1, -1) gives 5π/4 and not -3π/4. The origin and both points with q = 0 have fixed results,
// where the ratio p / q would be undefined.
TEST_F(Projection, CylinderAngleQuadrants) {
    const struct {
        double p, q, angle;
    } cases[] = {
        {0.0, 0.0, 0.0},
        {1.0, 0.0, -kPi / 2},
        {-1.0, 0.0, kPi / 2},
        {0.0, 1.0, 0.0},
        {1.0, 1.0, -kPi / 4},
        {0.0, -1.0, kPi},
        {-1.0, -1.0, kPi - kPi / 4},
        {1.0, -1.0, kPi + kPi / 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << ", " << c.q);
        EXPECT_NEAR(cylinderAngle(c.p, c.q), c.angle, kTolerance);
    }
}

// Every axis of both curved projections, at points whose components are all non-zero and of
// different sizes, so that a component taken with the wrong sign or from the wrong axis moves
// the result. With r = 0.1: the two components around the axis are r and r√3 in size, giving
// an angle of ±30° or ±150° (u a twelfth of a turn away from 1 or 0.5); the component along
// the axis is 2r over a size of 2, 4 or 8, or 2r for the sphere's latitude of 45° (v = 0.25).
TEST_F(Projection, CurvedProjectionsOnEveryAxis) {
    constexpr double r = 0.1;
    // Traced for the first case: cylinderAngle(-0.1, 0.173) is 30°, so u = 1 - 1/12 = 11/12, and v
    // = 0.5 - 0.2 / 2 = 0.4. Its mirror image has -30°, so u = 13/12 and wraps to 1/12.
    const double r3 = r * std::sqrt(3.0);
    const struct {
        TextureType type;
        TextureAxis axis;
        Point p;
        Uv expected;
    } cases[] = {
        // u from cylinderAngle(Z, -Y), v = -X / 2 + 0.5
        {TextureType::Cylindrical, TextureAxis::X, {2 * r, -r3, -r}, {11.0 / 12, 0.4}},
        {TextureType::Cylindrical, TextureAxis::X, {-2 * r, -r3, r}, {1.0 / 12, 0.6}},
        {TextureType::Cylindrical, TextureAxis::X, {2 * r, r3, -r}, {7.0 / 12, 0.4}},
        // u from cylinderAngle(-X, Z), v = -Y / 4 + 0.5
        {TextureType::Cylindrical, TextureAxis::Y, {r, 4 * r, r3}, {11.0 / 12, 0.4}},
        {TextureType::Cylindrical, TextureAxis::Y, {-r, -4 * r, r3}, {1.0 / 12, 0.6}},
        {TextureType::Cylindrical, TextureAxis::Y, {r, 4 * r, -r3}, {7.0 / 12, 0.4}},
        // u from cylinderAngle(-X, -Y), v = -Z / 8 + 0.5
        {TextureType::Cylindrical, TextureAxis::Z, {r, -r3, 8 * r}, {11.0 / 12, 0.4}},
        {TextureType::Cylindrical, TextureAxis::Z, {-r, -r3, -8 * r}, {1.0 / 12, 0.6}},
        {TextureType::Cylindrical, TextureAxis::Z, {r, r3, 8 * r}, {7.0 / 12, 0.4}},
        // sphereAngles(Z, X, -Y)
        {TextureType::Spherical, TextureAxis::X, {2 * r, -r3, -r}, {11.0 / 12, 0.25}},
        {TextureType::Spherical, TextureAxis::X, {-2 * r, -r3, r}, {1.0 / 12, 0.75}},
        {TextureType::Spherical, TextureAxis::X, {2 * r, r3, -r}, {7.0 / 12, 0.25}},
        // sphereAngles(-X, Y, Z)
        {TextureType::Spherical, TextureAxis::Y, {r, 2 * r, r3}, {11.0 / 12, 0.25}},
        {TextureType::Spherical, TextureAxis::Y, {-r, -2 * r, r3}, {1.0 / 12, 0.75}},
        {TextureType::Spherical, TextureAxis::Y, {r, 2 * r, -r3}, {7.0 / 12, 0.25}},
        // sphereAngles(-X, Z, -Y)
        {TextureType::Spherical, TextureAxis::Z, {r, -r3, 2 * r}, {11.0 / 12, 0.25}},
        {TextureType::Spherical, TextureAxis::Z, {-r, -r3, -2 * r}, {1.0 / 12, 0.75}},
        {TextureType::Spherical, TextureAxis::Z, {r, r3, 2 * r}, {7.0 / 12, 0.25}},
    };
    // Three different sizes show which one divides the component along the cylinder's axis. The
    // sphere cases expect the same v on every axis, so the sizes must not affect their angles, nor
    // the cylinder's angle.
    const double sizes[3] = {2.0, 4.0, 8.0};
    for (int k = 0; k < 3; ++k) m().textureSize[kChannel][k] = sizes[k];
    // With both amounts at 1 the curved projections do not multiply their coordinates, and the
    // expected values are the bare angles.
    m().widthWrap[kChannel] = 1.0;
    m().heightWrap[kChannel] = 1.0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << static_cast<int>(c.type) << " axis " << static_cast<int>(c.axis)
                     << " at " << c.p.x << ", " << c.p.y << ", " << c.p.z);
        setType(c.type, c.axis);
        expectUv(projectInside(c.p), c.expected);
    }
}

// Longitude gives u as on the cylinder, and latitude gives v = 0.5 - latitude / π: straight above
// is π/2, so v = 0. Distance from the centre does not matter, and the centre itself counts as
// angle 0 on the equator.
TEST_F(Projection, SphereAroundY) {
    setType(TextureType::Spherical, TextureAxis::Y);
    m().widthRepeat[kChannel] = 0;  // the sphere has no repeat tests
    m().heightRepeat[kChannel] = 0;
    const PointCase cases[] = {
        {{0.0, 2.0, 0.0}, {1.0, 0.0}},                                  // straight above
        {{0.0, -2.0, 0.0}, {1.0, 1.0}},                                 // straight below
        {{0.0, 0.0, 3.0}, {1.0, 0.5}},                                  // equator
        {{1.0, 0.0, 0.0}, {0.75, 0.5}}, {{0.0, 0.0, 0.0}, {1.0, 0.5}},  // the centre
    };
    for (const PointCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << ", " << c.p.z);
        expectUv(projectInside(c.p), c.expected);
    }
}

// The latitude comes from h against the length of (p, q), which is 0 at the poles, so those need a
// result without a division. For p = 1e-200 the square is too small for a double, yet the
// longitude must still follow the sign of p.
TEST_F(Projection, SphereAnglesAtThePoles) {
    const struct {
        double p, h, q, longitude, latitude;
    } cases[] = {
        {0.0, 0.0, 0.0, 0.0, 0.0},
        {0.0, 1.0, 0.0, 0.0, kPi / 2},
        {0.0, -1.0, 0.0, 0.0, -kPi / 2},
        {0.0, 1.0, 1.0, 0.0, kPi / 4},
        {1e-200, -1.0, 0.0, -kPi / 2, -kPi / 2},  // the root underflows to 0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << ", " << c.h << ", " << c.q);
        const SphereAngles a = sphereAngles(c.p, c.h, c.q);
        EXPECT_NEAR(a.longitude, c.longitude, kTolerance);
        EXPECT_NEAR(a.latitude, c.latitude, kTolerance);
    }
}

// Q = (0.25, -0.1, 0.3) tells the faces apart: X (0.8, 0.6), Y (0.75, 0.2), Z (0.75, 0.6).
constexpr Point kCubicPoint{0.25, -0.1, 0.3};
// Each face equals the planar projection along that axis with unit size. For X that is (z + 0.5,
// 0.5 - y) = (0.8, 0.6).
constexpr Uv kFaceX{0.8, 0.6};
constexpr Uv kFaceY{0.75, 0.2};
constexpr Uv kFaceZ{0.75, 0.6};
// Slightly above 1/√2. A normal with only this much along x or y still gets face Z, while 0.8 is
// enough for X or Y.
constexpr double kT = 0.707106782;

// Z is the fallback face: (0.6, 0.6, 0.53) gets it although z is the smallest component. The sign
// of the normal does not matter, as (-0.8, 0.6, 0) still gives face X.
TEST_F(Projection, CubicFaceFollowsTheNormal) {
    setType(TextureType::Cubic, TextureAxis::X);  // the axis is ignored
    // World coordinates make the normal count as given, without the object matrix, so the cases
    // can state it directly.
    m().worldCoords[kChannel] = 1;
    const struct {
        Point n;
        Uv face;
    } cases[] = {
        {{0.8, 0.6, 0.0}, kFaceX},  {{0.6, 0.8, 0.0}, kFaceY},  {{0.6, 0.6, 0.53}, kFaceZ},
        {{0.0, 0.0, -1.0}, kFaceZ}, {{-0.8, 0.6, 0.0}, kFaceX}, {{kT, 0.0, 0.0}, kFaceZ},
        {{0.0, kT, 0.0}, kFaceZ},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.n.x << ", " << c.n.y << ", " << c.n.z);
        record_.geometricNormal[0] = c.n.x;
        record_.geometricNormal[1] = c.n.y;
        record_.geometricNormal[2] = c.n.z;
        record_.worldPosition[0] = kCubicPoint.x;
        record_.worldPosition[1] = kCubicPoint.y;
        record_.worldPosition[2] = kCubicPoint.z;
        Uv out{};
        // The object position passed here is the origin and has no effect, since the world
        // position set above is the one projected.
        ASSERT_TRUE(project({}, out));
        expectUv(out, c.face);
    }
}

// The same normal gives two different faces depending on the coordinate space: Y after the turn
// into object space, X when world coordinates are on.
TEST_F(Projection, CubicNormalIsTurnedIntoObjectSpace) {
    setType(TextureType::Cubic, TextureAxis::Z);
    // Rows that swap x and y: the normal (0.8, 0.6, 0) becomes (0.6, 0.8, 0).
    const double swapXY[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(record_.objectDirection, swapXY, sizeof swapXY);
    record_.geometricNormal[0] = 0.8;
    record_.geometricNormal[1] = 0.6;
    expectUv(projectInside(kCubicPoint), kFaceY);
    m().worldCoords[kChannel] = 1;  // world normals are used as they are
    record_.worldPosition[0] = kCubicPoint.x;
    record_.worldPosition[1] = kCubicPoint.y;
    record_.worldPosition[2] = kCubicPoint.z;
    expectUv(projectInside({}), kFaceX);
}

// The two normals point along different axes, so the face shows which one was read: Cubic takes
// the geometric normal, Smooth Cubic the shading normal.
TEST_F(Projection, SmoothCubicUsesTheShadingNormal) {
    record_.geometricNormal[0] = 1.0;
    record_.shadingNormal[1] = 1.0;
    setType(TextureType::Cubic, TextureAxis::Z);
    expectUv(projectInside(kCubicPoint), kFaceX);
    setType(TextureType::SmoothCubic, TextureAxis::Z);
    expectUv(projectInside(kCubicPoint), kFaceY);
}

// Values already within 0 to 1 stay as they are, both ends included. Whole numbers above 1 come
// back as 1 and those below 0 as 0, so an upper edge stays an upper edge. Infinities and NaN give
// 0, so the result is finite for every input.
TEST(WrapUnit, BringsAnyValueIntoTheUnitRange) {
    const struct {
        double x, expected;
    } cases[] = {
        {1.0, 1.0},
        {2.0, 1.0},
        {0.0, 0.0},
        {-3.0, 0.0},
        {1.5, 0.5},
        {-0.25, 0.75},
        {0.3, 0.3},
        {1e15 + 0.5, 0.5},  // a step at a time this would take 1e15 steps
        {1e300, 1.0},
        {-1e300, 0.0},
        {std::numeric_limits<double>::infinity(), 0.0},
        {-std::numeric_limits<double>::infinity(), 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(wrapUnit(c.x), c.expected);
    }
}

TEST_F(Projection, WarpMovesByTheSourceValue) {
    setType(TextureType::Planar, TextureAxis::Z);
    // The warp reads the entry value of another channel, which is why the cases write
    // entry_[kSpecular] and not the projected channel's own value.
    m().warpSource[kChannel] = kSpecular;
    // The shift is (source - 0.5) x amount / 100. In the second case u = 0.25 + 0.5 x 1 = 0.75; in
    // the fourth v = 0.4 - 0.5 x 0.5 = 0.15.
    const struct {
        double source, warpH, warpV;
        Point p;
        Uv expected;
    } cases[] = {
        {0.5, 100.0, -70.0, {-0.25, 0.1, 0.0}, {0.25, 0.4}},  // 0.5 adds nothing
        {1.0, 100.0, 0.0, {-0.25, 0.1, 0.0}, {0.75, 0.4}},
        {1.0, 100.0, 0.0, {0.25, 0.1, 0.0}, {0.25, 0.4}},  // 1.25 wraps to 0.25
        {0.0, 0.0, 50.0, {-0.25, 0.1, 0.0}, {0.25, 0.15}},
        {1.0, 0.0, 0.0, {0.5, 0.0, 0.0}, {1.0, 0.5}},  // zero amounts keep 1.0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.warpH << " " << c.warpV);
        entry_[kSpecular] = c.source;
        m().curWarpH[kChannel] = c.warpH;
        m().curWarpV[kChannel] = c.warpV;
        expectUv(projectInside(c.p), c.expected);
    }
}

// The wrap amount multiplies u and the product is wrapped again: 0.75 x 2 = 1.5 becomes 0.5, while
// 0.5 x 2 = 1 stays 1. In the last case a height wrap of 2 leaves v at 0.3.
TEST_F(Projection, WidthWrapRepeatsAroundTheCylinder) {
    setType(TextureType::Cylindrical, TextureAxis::Y);
    const struct {
        double widthWrap, heightWrap;
        Point p;
        Uv expected;
    } cases[] = {
        {2.0, 1.0, {1.0, 0.0, 0.0}, {0.5, 0.5}},   // 0.75 x 2
        {2.0, 1.0, {0.0, 0.0, -1.0}, {1.0, 0.5}},  // 0.5 x 2
        {2.0, 1.0, {-1.0, 0.0, 0.0}, {0.5, 0.5}},  // wrap(1.25) x 2
        {1.0, 1.0, {1.0, 0.0, 0.0}, {0.75, 0.5}},
        {1.0, 2.0, {0.0, 0.2, 1.0}, {1.0, 0.3}},  // the cylinder ignores height wrap
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.widthWrap << " " << c.p.x << ", " << c.p.z);
        m().widthWrap[kChannel] = c.widthWrap;
        m().heightWrap[kChannel] = c.heightWrap;
        expectUv(projectInside(c.p), c.expected);
    }
}

// On the sphere both amounts apply: (1.5, 1.0) wraps to (0.5, 1.0). The plane keeps (0.6, 0.3),
// where doubling would have given (0.2, 0.6).
TEST_F(Projection, WrapAmountsOnTheSphereAndNotOnPlanes) {
    m().widthWrap[kChannel] = 2.0;
    m().heightWrap[kChannel] = 2.0;
    setType(TextureType::Spherical, TextureAxis::Y);
    expectUv(projectInside({1.0, 0.0, 0.0}), {0.5, 1.0});  // (0.75, 0.5) x 2
    setType(TextureType::Planar, TextureAxis::Z);
    expectUv(projectInside({0.1, 0.2, 0.0}), {0.6, 0.3});
}

// The centre and the velocity offset are both subtracted before the division: 0.5 - 0.25 - 0.25 =
// 0 lands on the middle, u = 0.5.
TEST_F(Projection, CentreVelocityAndScaleMoveThePlane) {
    setType(TextureType::Planar, TextureAxis::Z);
    m().textureCenter[kChannel][0] = 0.25;
    m().velocityOffset[kChannel][0] = 0.25;
    expectUv(projectInside({0.5, 0.0, 0.0}), {0.5, 0.5});
    // The centre and offset go back to 0 so that the second half measures size and scale alone.
    m().textureCenter[kChannel][0] = 0.0;
    m().velocityOffset[kChannel][0] = 0.0;
    m().textureSize[kChannel][0] = 2.0;
    m().refScale[kChannel][0] = 2.0;
    expectUv(projectInside({1.0, 0.0, 0.0}), {0.75, 0.5});  // 1 / 2 / 2 + 0.5
}

// Each axis divides by its size and then by its scale, and the quotient's bits do not depend
// on which of them are 1 or powers of two.
TEST_F(Projection, SizeAndScaleDivideInTurn) {
    struct Case {
        double size, scale;
    };
    const Case cases[] = {{1.0, 1.0}, {3.0, 1.0}, {0.7, 1.0}, {2.0, 4.0},
                          {2.0, 1.0}, {1.0, 3.0}, {3.0, 0.7}, {0.25, 3.0}};
    setType(TextureType::Planar, TextureAxis::Z);
    const double x = 0.23;  // multiplying by 1/3 or 1/0.7, or dividing by 2.1, rounds elsewhere
    for (const Case &test : cases) {
        m().textureSize[kChannel][0] = test.size;
        m().refScale[kChannel][0] = test.scale;
        const Uv got = projectInside({x, 0.0, 0.0});
        // Compares exactly, without the tolerance, because the order of the two divisions shows
        // only in the last bits. The expected value repeats that order: by size first, then by
        // scale.
        EXPECT_EQ(got.u, wrapUnit(x / test.size / test.scale + 0.5))
            << "size " << test.size << ", scale " << test.scale;
    }
}

// A zero divisor makes that axis contribute 0, so its coordinate is the middle, 0.5. An infinite
// quotient from 0.3 / 0 could not end there. The other axis still works as usual: v = 0.5 - 0.1 =
// 0.4.
TEST_F(Projection, ZeroSizeOrScaleGivesTheCentreLine) {
    setType(TextureType::Planar, TextureAxis::Z);
    m().textureSize[kChannel][0] = 0.0;
    expectUv(projectInside({0.3, 0.1, 0.0}), {0.5, 0.4});
    m().textureSize[kChannel][0] = 1.0;
    m().refScale[kChannel][1] = 0.0;
    expectUv(projectInside({0.0, 0.0, 0.0}), {0.5, 0.5});  // 0 / 0 would be undefined
}

// The offset is subtracted first, then heading, pitch and bank turn the point, with angles in
// radians. The combined cases fix the order: (2, 0, 0) less (1, 0, 0) turns to (0, 0, 1), whereas
// turning first would give (-1, 0, 2).
TEST_F(Projection, ReferencePositionAndRotation) {
    const double quarter = kPi / 2;
    const struct {
        const char *name;
        Point offset, rotation, p, expected;
    } cases[] = {
        {"offset only", {1, 2, 3}, {0, 0, 0}, {1.5, 2, 3}, {0.5, 0, 0}},
        {"heading", {0, 0, 0}, {quarter, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {"heading, z", {0, 0, 0}, {quarter, 0, 0}, {0, 0, 1}, {-1, 0, 0}},
        {"pitch", {0, 0, 0}, {0, quarter, 0}, {0, 1, 0}, {0, 0, -1}},
        {"bank", {0, 0, 0}, {0, 0, quarter}, {1, 0, 0}, {0, -1, 0}},
        {"heading then pitch", {0, 0, 0}, {quarter, quarter, 0}, {1, 0, 0}, {0, 1, 0}},
        {"offset then heading", {1, 0, 0}, {quarter, 0, 0}, {2, 0, 0}, {0, 0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double offset[3] = {c.offset.x, c.offset.y, c.offset.z};
        const double rotation[3] = {c.rotation.x, c.rotation.y, c.rotation.z};
        std::memcpy(m().refPosition[kChannel], offset, sizeof offset);
        std::memcpy(m().refRotation[kChannel], rotation, sizeof rotation);
        // SetUp prepared the rotation for zero angles, so each case does it again once its own
        // angles are in place.
        prepareReferenceRotation(m(), kChannel);
        record_.objectPosition[0] = c.p.x;
        record_.objectPosition[1] = c.p.y;
        record_.objectPosition[2] = c.p.z;
        const Vec3 r = referencePosition(m(), record_, kChannel);
        EXPECT_NEAR(r.x, c.expected.x, kTolerance);
        EXPECT_NEAR(r.y, c.expected.y, kTolerance);
        EXPECT_NEAR(r.z, c.expected.z, kTolerance);
    }
}

// Both positions are set at once and only the flag changes, so the result shows which of them was
// read.
TEST_F(Projection, WorldCoordinatesUseTheWorldPosition) {
    record_.objectPosition[0] = 1.0;
    record_.worldPosition[0] = 2.0;
    EXPECT_DOUBLE_EQ(referencePosition(m(), record_, kChannel).x, 1.0);
    m().worldCoords[kChannel] = 1;
    EXPECT_DOUBLE_EQ(referencePosition(m(), record_, kChannel).x, 2.0);
}

TEST_F(Projection, OutOfRangeTypeAxisAndWarpSourceStayInTheirTables) {
    m().textureType[kChannel] = 99;  // read as the last type, Smooth Cubic
    m().textureAxis[kChannel] = -4;  // read as X
    m().warpSource[kChannel] = 40;   // read as the last channel
    m().curWarpH[kChannel] = 100.0;
    entry_[kTransparency] = 1.0;
    record_.shadingNormal[1] = 1.0;  // face Y
    // Face Y gives u = 0.75, the clamped warp source adds (1.0 - 0.5) x 1 = 0.5, and 1.25 wraps to
    // 0.25. Only the shading normal is set, so getting face Y also shows that the type was read as
    // Smooth Cubic.
    expectUv(projectInside(kCubicPoint), {kFaceY.u + 0.5 - 1.0, kFaceY.v});
    m().curWarpH[kChannel] = 0.0;
    m().textureType[kChannel] = static_cast<int>(TextureType::Planar);
    m().textureAxis[kChannel] = 7;  // read as Z
    // Differs from the results for axis X, (0.8, 0.3), and for axis Y, (0.6, 0.2), so only Z can
    // pass.
    expectUv(projectInside({0.1, 0.2, 0.3}), {0.6, 0.3});
}

// With a smaller alpha size, the alpha coordinates leave the image first and end the pass
// although the texture coordinates are still inside.
TEST(AlphaSize, SmallerAlphaImageEndsThePassInsideTheTexture) {
    const struct {
        int alphaSizeEnable;
        double alphaSize;
        double expected;
    } cases[] = {
        {0, 0.5, 0.8},  // the alpha image lies where the texture does
        {1, 1.0, 0.8},
        {1, 0.5, 0.2},  // u2 = 0.4 / 0.5 + 0.5 = 1.3 ends the pass
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.alphaSizeEnable << " " << c.alphaSize);
        std::unique_ptr<MapperInstance, void (*)(MapperInstance *)> m(createInstance(),
                                                                      destroyInstance);
        // The channel takes its fixed value of 80 percent instead of an image. A pass that runs
        // therefore gives 0.8, and one that ends early leaves the record's 0.2.
        m->ignoreImage[kLuminosity] = 1;
        m->fixedValue[kLuminosity] = 80;
        // Without width repeat, a coordinate above 1 counts as outside; with it, the third case
        // would not end the pass.
        m->widthRepeat[kLuminosity] = 0;
        m->alphaSizeEnable[kLuminosity] = c.alphaSizeEnable;
        m->alphaTextureSize[kLuminosity][0] = c.alphaSize;
        // Follows the settings above and comes before evaluate, which works on the prepared
        // instance.
        prepareFrame(*m, 1, 0.0);
        host::ShadingRecord record{};
        record.viewCosine = 1.0;
        record.luminosity = 0.2;
        record.objectPosition[0] = 0.4;  // texture u = 0.9
        evaluate(*m, record);
        EXPECT_DOUBLE_EQ(record.luminosity, c.expected);
    }
}

}  // namespace
}  // namespace velluto
