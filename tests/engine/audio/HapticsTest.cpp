/*
 * Plays four pulse requests against a hand-advanced clock with recording on, then reads the record
 * to check spacing, length limit and the off switch.
 */
#include <doctest/doctest.h>

#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"

TEST_CASE("haptics: pulses are kept in range, folded when too close, and none while disabled") {
    Time time;
    Haptics haptics(time);
    haptics.SetRecording(true);
    haptics.Pulse(0.03f);
    time.Advance(0.05);
    haptics.Pulse(0.03f);  // too close to the first
    time.Advance(0.05);
    haptics.Pulse(9.0f);  // too long
    time.Advance(0.5);
    haptics.SetEnabled(false);
    haptics.Pulse(0.03f);
    REQUIRE(haptics.pulses().size() == 2);
    CHECK(haptics.pulses()[0].seconds == doctest::Approx(0.03f));
    // The 9-second request came at 0.05 + 0.05 = 0.1; the one at 0.05 left no entry.
    CHECK(haptics.pulses()[1].timeSeconds == doctest::Approx(0.1));
    CHECK(haptics.pulses()[1].seconds == Haptics::LongestSeconds);
}
