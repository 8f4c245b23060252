#pragma once
// The economy's looks: customers, the gate, the shops, the plots of land still for sale, the
// money mats the stacks pile on, and a bill. Built like every other model (Models.h): simple
// shapes merged into one vertex-coloured mesh per piece.
#include <memory>

#include <glm/glm.hpp>

#include "game/content/Models.h"

// A customer's pieces, each about its own joint (hips for the legs, shoulders for the arms).
struct CustomerLook {
    glm::vec4 shirt;
    glm::vec4 trousers;
    glm::vec4 hair;
    glm::vec4 skin;
    bool hat = false;  // a sun cap instead of hair on top
};
struct CustomerMeshes {
    std::shared_ptr<Mesh> body;  // torso and head, standing on the hips
    std::shared_ptr<Mesh> arm;   // hangs from the shoulder
    std::shared_ptr<Mesh> leg;   // hangs from the hip
};
CustomerMeshes MakeCustomerMeshes(const ContentKit& kit, const CustomerLook& look);

// The park's gate: two posts and a striped arch over the way in, 8 m wide, centred on x.
std::shared_ptr<Mesh> GateMesh(const ContentKit& kit);

// A shop kiosk: back wall, counter facing -z, an awning in two colours and a sign on top; the
// sign is a big cup (snack bar) or a star (souvenirs). About 5 wide and 3 deep, its back at +z.
enum class ShopSign {
    Cup,
    Star
};
std::shared_ptr<Mesh> KioskMesh(const ContentKit& kit, glm::vec4 awning, glm::vec4 awningStripe, ShopSign sign);

// A plot for sale: a paved pad of size (x, z) with a striped kerb, traffic cones on its
// corners and a "for sale" board on a post at its back, showing what comes: a coin (a shop),
// a ring (the donut arena) or a chequered flag (the circuit).
enum class PlotEmblem {
    Coin,
    Ring,
    Flag
};
std::shared_ptr<Mesh> PlotMesh(const ContentKit& kit, glm::vec2 size, glm::vec4 accent, PlotEmblem emblem);

// The mat a money stack piles its bills on, size (x, z), 0.05 high.
std::shared_ptr<Mesh> MoneyMatMesh(const ContentKit& kit, glm::vec2 size);

// One bill: a green note with a pale middle, 1.6 x 0.8 (a quarter of that under the bill pool).
std::shared_ptr<Mesh> SpareBillMesh(const ContentKit& kit);
