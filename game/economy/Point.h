#pragma once
// Point — a viewing point at a track or a shop: one customer at a time stands here, cheers, and
// pays one bill into the point's money stack.
//
//   point.SetCustomer(customer);   // claimed; the visit's clock starts
//   point.ReleaseCustomer();       // free again (the customer calls it when it moves on)
//
// The visit (UseCustomer): 0.5 s, then the end of the first frame where the customer stands
// here (or the point was freed), then 3 s, then the hand-over: the customer's release is queued
// (Customer::QueueRelease) and the visit ends. The release pays at the end of that frame and
// frees the point; until then the point stays claimed.
//
// Scene data: moneySpawner (the stack paid into), animName (a bool parameter on the customers'
// animators, on while one stands here).
#include <string>

#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"

class Customer;
class MoneySpawner;

class Point : public Component {
public:
    static constexpr float ClaimSettleSeconds = 0.5f;
    static constexpr float CheerSeconds = 3.0f;

    Ref<MoneySpawner> moneySpawner;
    Ref<Customer> customer;  // the claimant, or none
    std::string animName = "isCheering";

    bool isAvailable() const;  // no customer has claimed it

    void SetCustomer(Customer& _customer);  // claims the point and starts the visit
    Sequence UseCustomer();
    void ReleaseCustomer();  // frees the point and ends the visit; nothing when free
};
