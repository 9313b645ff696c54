/*
 * Builds small object trees inside BakeMeshes' callback and checks the single mesh that comes
 * back. The parts' vertices and indices are appended in the order the objects were created, so the
 * tests find a part by adding up the sizes of those before it. The first test follows transforms,
 * colours and index shifts through a nested part; the second checks how the coarse copy is put
 * together.
 */
#include <doctest/doctest.h>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/MeshBake.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

using namespace Tavrik::Engine;

TEST_CASE("baking puts every part's mesh into its root's space with its drawn colour") {
    Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    auto box = std::make_shared<MeshData>(Meshes::Box({1, 1, 1}));
    std::shared_ptr<MeshData> baked = BakeMeshes([&](GameObject& root) {
        Scene& s = root.GetScene();
        GameObject& a = s.CreateObject("A", &root.GetTransform());
        a.GetTransform().SetLocalPosition({0, 2, 0});
        SetMesh(a, box, Material::Create("Red", red));
        // B hangs under A, so both offsets apply: a corner at x = 0.5, y = 0.5 lands at 3 + 2 *
        // 0.5 = 4 and 2 + 2 * 0.5 = 3.
        GameObject& b = s.CreateObject("B", &a.GetTransform());
        b.GetTransform().SetLocalPosition({3, 0, 0});
        b.GetTransform().SetLocalScale({2, 2, 2});
        MeshRenderer& rb = SetMesh(b, box, Material::Create("White", Color::White()));
        MaterialPropertyBlock block;
        block.SetColor("_Color", blue);  // a part's own colour wins over its material's
        rb.SetPropertyBlock(block);
        GameObject& hidden = s.CreateObject("Hidden", &root.GetTransform());
        SetMesh(hidden, box, Material::Create("Red", red));
        hidden.SetActive(false);
    });
    size_t n = box->positions.size();
    // Two parts and not three: the inactive object adds nothing. Required, because the checks
    // below index at n, the first vertex of B.
    REQUIRE(baked->positions.size() == 2 * n);
    CHECK(baked->indices.size() == 2 * box->indices.size());
    CHECK(baked->colors.size() == 2 * n);
    CHECK(baked->colors[0] == red);
    CHECK(baked->colors[n] == blue);
    // The second part: 3 m right of the first, twice its size.
    CHECK(baked->positions[n].x == doctest::Approx(3 + 2 * box->positions[0].x));
    CHECK(baked->positions[n].y == doctest::Approx(2 + 2 * box->positions[0].y));
    // B's scale of 2 must not reach its normals, which have to stay unit length.
    for (size_t i = 0; i < baked->normals.size(); ++i)
        CHECK(baked->normals[i].Length() == doctest::Approx(1));
    // B's indices are shifted by A's vertex count; unshifted, its triangles would draw A again.
    CHECK(baked->indices[box->indices.size()] == box->indices[0] + n);
}

TEST_CASE("a baked figure has a coarse copy made of its parts' coarse copies, if they have any") {
    auto fine = std::make_shared<MeshData>(Meshes::Box({1, 1, 1}));
    auto withCoarse = Meshes::SharedRoundedBox();
    REQUIRE(withCoarse->coarse);
    auto build = [&](bool rounded) {
        return BakeMeshes([&](GameObject& root) {
            Scene& s = root.GetScene();
            SetMesh(s.CreateObject("Plain", &root.GetTransform()), fine,
                    Material::Create("White", Color::White()));
            if (rounded)
                SetMesh(s.CreateObject("Rounded", &root.GetTransform()), withCoarse,
                        Material::Create("White", Color::White()));
        });
    };
    // With no coarse part there is no coarse copy at all, rather than a duplicate of the fine
    // mesh.
    CHECK(!build(false)->coarse);
    std::shared_ptr<MeshData> baked = build(true);
    REQUIRE(baked->coarse);
    CHECK(baked->positions.size() == fine->positions.size() + withCoarse->positions.size());
    // The plain part as it is, the rounded one from its coarse copy.
    CHECK(baked->coarse->positions.size() ==
          fine->positions.size() + withCoarse->coarse->positions.size());
    CHECK(baked->coarse->indices.size() ==
          fine->indices.size() + withCoarse->coarse->indices.size());
}
