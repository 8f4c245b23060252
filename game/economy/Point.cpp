#include "game/economy/Point.h"

#include "game/economy/Customer.h"

bool Point::isAvailable() const { return !customer; }

void Point::SetCustomer(Customer& _customer) {
    // A point is only ever claimed while free, but an old visit must never outlive its claim.
    scene().sequences().StopAll(*this);
    customer = &_customer;
    if (gameObject().activeInHierarchy()) scene().sequences().Start(*this, UseCustomer());
}

Sequence Point::UseCustomer() {
    co_await wait::seconds(ClaimSettleSeconds);
    for (;;) {
        co_await wait::endOfFrame();
        if (!customer || customer->isArrivedToPoint) break;
    }
    co_await wait::seconds(CheerSeconds);
    // Handed over, not called: the customer releases at the end of the frame, after this visit
    // has ended, so freeing this point never runs inside its own visit.
    if (Customer* standing = customer.Get()) standing->QueueRelease();
}

void Point::ReleaseCustomer() {
    if (!customer) return;
    customer = nullptr;
    scene().sequences().StopAll(*this);
}
