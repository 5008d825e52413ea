// Ray-shape intersections worked out by hand, and the OBJ reader.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <memory>

#include "geometry.h"
#include "obj_loader.h"

namespace render {
namespace {

// Checks each shape through both of its ray queries, the full intersection and the yes-or-no
// shadow query, against distances and normals worked out on paper, then checks the mesh reader's
// error texts and its triangles. A table row carries its own shape and ray, and one test body runs
// on every row. For a row that misses, the distance and normal are placeholders that the body
// never reads. The reader's tests pass their text in memory, so they need no mesh file.
struct IntersectionCase {
    const char *label;
    std::shared_ptr<Shape> shape;
    Ray ray;
    bool hits;
    double t;
    Vec3 normal;
};

// Test names in listings show the case, not its bytes.
void PrintTo(const IntersectionCase &c, std::ostream *out) {
    *out << c.label;
}

class ShapeIntersection : public testing::TestWithParam<IntersectionCase> {};

TEST_P(ShapeIntersection, HitsAtTheExpectedDistanceAndNormal) {
    const IntersectionCase &c = GetParam();
    Hit hit;
    // This has to be an ASSERT: after a wrong answer the fields of hit would mean nothing, and the
    // checks below read them.
    ASSERT_EQ(c.shape->intersect(c.ray, HUGE_VAL, hit), c.hits) << c.label;
    // Both queries must agree on every row, hit or miss, or a surface could be visible without
    // casting a shadow.
    EXPECT_EQ(c.shape->occludes(c.ray, HUGE_VAL), c.hits) << c.label << ": as a shadow ray";
    if (!c.hits) return;
    // A shadow ray that stops just short of the hit meets nothing.
    EXPECT_FALSE(c.shape->occludes(c.ray, c.t * (1.0 - 1e-9))) << c.label;
    EXPECT_NEAR(hit.t, c.t, 1e-9) << c.label;
    EXPECT_NEAR(hit.geometricNormal.x, c.normal.x, 1e-9) << c.label;
    EXPECT_NEAR(hit.geometricNormal.y, c.normal.y, 1e-9) << c.label;
    EXPECT_NEAR(hit.geometricNormal.z, c.normal.z, 1e-9) << c.label;
    // t counts in lengths of the direction, which is not normalised here. For the long direction,
    // (0, 0, -5) + (0, 0, 2) * 2 gives (0, 0, -1), the same front point that the unit direction
    // reaches at t = 4.
    const Vec3 p = c.ray.origin + c.ray.direction * c.t;
    EXPECT_NEAR(length(hit.position - p), 0.0, 1e-9) << c.label;
}

// Both components of the slanted ray have this size, and 0.5 + 0.5 = 1 makes its direction unit
// length, so its t is a true distance.
const double kDiagonal = std::sqrt(0.5);

// Shapes are centred on the origin and take full sizes, except for radii. Box{4, 1, 1} has its
// side at x = 2, so a ray from x = 5 needs t = 3. Plane(2, 2) ends at x = 1, so x = 3 is beyond
// it. Cylinder(1.0, 2.0) has radius 1 and caps at y = 1 and y = -1: from y = 5 the top is 4 away,
// and a ray at y = 1.5 passes above.
INSTANTIATE_TEST_SUITE_P(
    ByHand, ShapeIntersection,
    testing::Values(
        // Unit sphere from z = -5 straight on: front at t = 4.
        IntersectionCase{"sphere front",
                         std::make_shared<Sphere>(1.0),
                         {{0, 0, -5}, {0, 0, 1}},
                         true,
                         4.0,
                         {0, 0, -1}},
        // Radius 2, ray along x at y = 1: x^2 = 3, hit at x = -sqrt 3.
        IntersectionCase{"sphere off-centre",
                         std::make_shared<Sphere>(2.0),
                         {{-5, 1, 0}, {1, 0, 0}},
                         true,
                         5.0 - std::sqrt(3.0),
                         {-std::sqrt(3.0) / 2, 0.5, 0}},
        IntersectionCase{"sphere from inside",
                         std::make_shared<Sphere>(1.0),
                         {{0, 0, 0}, {0, 1, 0}},
                         true,
                         1.0,
                         {0, 1, 0}},
        IntersectionCase{
            "sphere missed", std::make_shared<Sphere>(1.0), {{0, 2, -5}, {0, 0, 1}}, false, 0, {}},
        // Direction of length 2 halves t.
        IntersectionCase{"sphere long direction",
                         std::make_shared<Sphere>(1.0),
                         {{0, 0, -5}, {0, 0, 2}},
                         true,
                         2.0,
                         {0, 0, -1}},
        IntersectionCase{"box face",
                         std::make_shared<Box>(Vec3{2, 2, 2}),
                         {{0, 0, -5}, {0, 0, 1}},
                         true,
                         4.0,
                         {0, 0, -1}},
        IntersectionCase{"box side",
                         std::make_shared<Box>(Vec3{4, 1, 1}),
                         {{5, 0.2, 0.3}, {-1, 0, 0}},
                         true,
                         3.0,
                         {1, 0, 0}},
        IntersectionCase{"box top",
                         std::make_shared<Box>(Vec3{1, 1, 1}),
                         {{0, 3, 0}, {0, -1, 0}},
                         true,
                         2.5,
                         {0, 1, 0}},
        IntersectionCase{"box missed",
                         std::make_shared<Box>(Vec3{1, 1, 1}),
                         {{2, 0, -5}, {0, 0, 1}},
                         false,
                         0,
                         {}},
        IntersectionCase{"plane from above",
                         std::make_shared<Plane>(10, 10),
                         {{1, 2, 1}, {0, -1, 0}},
                         true,
                         2.0,
                         {0, 1, 0}},
        // 45 degrees down from (0, 1, -1): meets y = 0 at z = 0 after sqrt 2.
        IntersectionCase{"plane slanted",
                         std::make_shared<Plane>(10, 10),
                         {{0, 1, -1}, {0, -kDiagonal, kDiagonal}},
                         true,
                         std::sqrt(2.0),
                         {0, 1, 0}},
        IntersectionCase{"plane beyond its edge",
                         std::make_shared<Plane>(2, 2),
                         {{3, 1, 0}, {0, -1, 0}},
                         false,
                         0,
                         {}},
        IntersectionCase{"plane parallel",
                         std::make_shared<Plane>(10, 10),
                         {{0, 1, 0}, {1, 0, 0}},
                         false,
                         0,
                         {}},
        IntersectionCase{"cylinder side",
                         std::make_shared<Cylinder>(1.0, 2.0),
                         {{-5, 0.5, 0}, {1, 0, 0}},
                         true,
                         4.0,
                         {-1, 0, 0}},
        IntersectionCase{"cylinder top cap",
                         std::make_shared<Cylinder>(1.0, 2.0),
                         {{0.5, 5, 0}, {0, -1, 0}},
                         true,
                         4.0,
                         {0, 1, 0}},
        IntersectionCase{"cylinder bottom cap",
                         std::make_shared<Cylinder>(0.5, 1.0),
                         {{0, -3, 0.2}, {0, 1, 0}},
                         true,
                         2.5,
                         {0, -1, 0}},
        IntersectionCase{"cylinder above its height",
                         std::make_shared<Cylinder>(1.0, 2.0),
                         {{-5, 1.5, 0}, {1, 0, 0}},
                         false,
                         0,
                         {}}),
    [](const testing::TestParamInfo<IntersectionCase> &param) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the
        // names within a table must differ. The labels use spaces and hyphens besides letters, so
        // "sphere off-centre" becomes sphere_off_centre. A label with another kind of character
        // needs a further replacement here.
        std::string name = param.param.label;
        for (char &ch : name) {
            if (ch == ' ' || ch == '-') ch = '_';
        }
        return name;
    });

// The sphere's front is at t = 4, so a limit of 3.9 ends before it and 4.1 reaches it. Both
// queries have to honour the limit in the same way.
TEST(ShapeIntersection, RespectsTheFarLimit) {
    const Sphere sphere(1.0);
    Hit hit;
    EXPECT_FALSE(sphere.intersect({{0, 0, -5}, {0, 0, 1}}, 3.9, hit));
    EXPECT_TRUE(sphere.intersect({{0, 0, -5}, {0, 0, 1}}, 4.1, hit));
    EXPECT_FALSE(sphere.occludes({{0, 0, -5}, {0, 0, 1}}, 3.9));
    EXPECT_TRUE(sphere.occludes({{0, 0, -5}, {0, 0, 1}}, 4.1));
}

struct ObjErrorCase {
    const char *text;
    const char *message;
};

void PrintTo(const ObjErrorCase &c, std::ostream *out) {
    *out << c.text;
}

class ObjErrors : public testing::TestWithParam<ObjErrorCase> {};

// The whole error is compared, so a change of wording in the reader must be made in the table too.
// The name "m.obj" serves as the prefix of the message.
TEST_P(ObjErrors, NameTheLineAndWhatWasExpected) {
    MeshData mesh;
    std::string error;
    EXPECT_FALSE(parseObj(GetParam().text, "m.obj", mesh, error));
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ObjErrors,
    testing::Values(
        ObjErrorCase{"v 0 0\n", "m.obj: line 1: expected three numbers after \"v\""},
        ObjErrorCase{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n",
                     "m.obj: line 4: expected a face corner with indices of vertices (and "
                     "normals) read before it, got \"4\""},
        ObjErrorCase{"v 0 0 0\nv 1 0 0\n# two corners\nf 1 2\n",
                     "m.obj: line 4: expected at least three corners after \"f\""},
        ObjErrorCase{"v 0 0 0\n", "m.obj: expected at least one face (\"f\" statement)"},
        ObjErrorCase{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n",
                     "m.obj: line 4: expected a face corner with indices of vertices (and "
                     "normals) read before it, got \"1//1\""}));

TEST(ObjReader, ReadsNegativeIndicesAndFans) {
    MeshData mesh;
    std::string error;
    // Negative indices count back from the last vertex read: with five vertices, -5 is index 0 and
    // -1 is index 4. The texture indices after the slash are accepted although the text defines no
    // texture coordinates.
    ASSERT_TRUE(parseObj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nf -5/1 -4/2 -3 -2 -1\n",
                         "fan.obj", mesh, error))
        << error;
    // Five corners make a fan of three triangles around the first corner: 0 1 2, 0 2 3 and 0 3 4.
    // The size must hold before the last one is read by index.
    ASSERT_EQ(mesh.triangles.size(), 3u);
    EXPECT_EQ(mesh.triangles[2].position, (std::array<int, 3>{0, 3, 4}));
}

}  // namespace
}  // namespace render
