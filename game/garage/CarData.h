#pragma once
// CarData — what one car model is: its name and icon on the cards, its engine-part price at the
// robot, its money value on the tracks, its driving figures and the anchors the shows use.
//
//   CarData& model = carTemplate.AddComponent<CarData>();
//   model._name = "Rustbucket";
//   model.enginePartAmount = 30;
//   model.parts = {&hood, &doors, &roof};     // revealed one after another at the robot
//
// It sits on every car template of the catalogue (CarList) and, cloned with it, on the car under
// construction and on every parked car; a clone's CarData is not in the catalogue. Its only
// behaviour is making a template's meshes (MakeLook). Refs to objects inside the template point inside each clone.
//
// A catalogue template's pieces get their meshes the first time a car of the model is made:
// whatever clones a template calls MakeLook on it first. Until then the pieces' renderers have no
// mesh (a template is never drawn); makeLook is empty once run, so clones carry none.
//
// NOTE: enginePartAmount should be at least 1 and every model piece should have local scale
// (1, 1, 1): the robot divides by the price and waits for its pop animations to land on 1.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Core.h"

class CarData : public Component {
public:
    CarData() = default;
    CarData(const CarData& other) = default;
    ~CarData() override;

    float speed = 1.0f;               // top speed on the drag strip
    float acceleration = 2.0f;        // acceleration figure of the drag race
    int moneyCount = 1;               // money value: "+N" on the cards, summed into a track's bill value
    std::string _name = "Undefined";  // display name on the cards
    std::string icon;                 // sprite name of the picture on the cards; empty for none
    // The picture's look, the same on every card and button: its body colour (the paint), its
    // second colour (the trim) and its proportions (UiImage::spriteShape), all from the model.
    glm::vec4 iconColor{1.0f};
    glm::vec4 iconAccent{0.0f};
    glm::vec4 iconShape{0.0f};
    int enginePartAmount = 20;    // engine parts the robot needs to build this model
    Ref<GameObject> RR_SmokePos;  // rear right wheel smoke anchor
    Ref<GameObject> RL_SmokePos;  // rear left wheel smoke anchor
    Ref<GameObject> wheel_FL;
    Ref<GameObject> wheel_FR;
    Ref<GameObject> wheel_RL;
    Ref<GameObject> wheel_RR;
    Ref<GameObject> chassis;                     // the body, tilted in the drag race
    std::vector<Ref<GameObject>> exhaustPoints;  // exhaust anchors
    std::vector<Ref<GameObject>> parts;          // model pieces, in reveal order
    std::function<void(CarData&)> makeLook;      // fills the pieces' meshes; empty once made

    void MakeLook();  // runs makeLook once, if there is one
};
