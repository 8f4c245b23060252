#!/usr/bin/env python3
"""Renames the engine's named constants to its one style: upper camel case, no prefix.

The rule (docs/engine.md): a constant named for what it is -- at namespace or class scope, or a
tuning figure inside a function -- is written `MostBytes`, `SleepSpeed`, `StartNode`; the old
`kName` prefix goes. A `constexpr` local that is only a step of one formula (`stride`, the
bounce ease's `n` and `d`) reads as a local and keeps its lower-case name.

The table below is fixed and reviewed. Each old name is rewritten as a whole word in engine/
only (game/ and app/ keep their own constants); the few that an engine header declares are
also rewritten where another folder names them qualified (`NavGrid::kNone`). A test's or a
tool's own `kName` is left alone. Nothing else is touched, so the script can be run again on a
tree that has changed since, and a second run changes nothing.

    python3 tools/rename-constants.py            rewrite
    python3 tools/rename-constants.py --check    only list what would change; exit 1 if anything would
    python3 tools/rename-constants.py ROOT       work on another checkout
"""
import re
import sys

import rename_kit

# old -> new. Where dropping the prefix would leave a word that reads as an action or a
# lifecycle call, or one that an engine header already uses, the new name says what it holds.
TABLE = [
    ("kAhead", "Ahead"),
    ("kAlignment", "Alignment"),
    ("kArriveSlack", "ArriveSlack"),
    ("kAtlasMagic", "AtlasMagic"),
    ("kBack", "Back"),
    ("kBackInOut", "BackInOut"),
    ("kBlendEndToleranceSeconds", "BlendEndToleranceSeconds"),
    ("kBlockBytes", "BlockBytes"),
    ("kBounceSpeed", "BounceSpeed"),
    ("kCanvas", "Canvas"),
    ("kCastTableSize", "CastTableSize"),
    ("kCellsPerNode", "CellsPerNode"),
    ("kClassBytes", "ClassBytes"),
    ("kClassCount", "ClassCount"),
    ("kClockEpsilonSeconds", "ClockEpsilonSeconds"),
    ("kContactMarginMeters", "ContactMarginMeters"),
    ("kCoordLimit", "CoordLimit"),
    ("kCornerRoom", "CornerRoom"),
    ("kCorruptNameLimit", "CorruptNameLimit"),
    ("kDiagonal", "Diagonal"),
    ("kDraws", "Draws"),
    ("kElastic", "Elastic"),
    ("kElasticInOut", "ElasticInOut"),
    ("kEnd", "EndNode"),
    ("kEndToleranceSeconds", "EndToleranceSeconds"),
    ("kEpsilonSeconds", "EpsilonSeconds"),
    ("kExplosionSpinShare", "ExplosionSpinShare"),
    ("kFar", "Far"),
    ("kFirstBlocks", "FirstBlocks"),
    ("kFloatStep", "FloatStep"),
    ("kFramesPerBlockMin", "FramesPerBlockMin"),
    ("kGreed", "Greed"),
    ("kHeadwayMargin", "HeadwayMargin"),
    ("kHeadwaySeconds", "HeadwaySeconds"),
    ("kHex", "Hex"),
    ("kInitialSlots", "InitialSlots"),
    ("kJournalSuffixes", "JournalSuffixes"),
    ("kKeys", "Keys"),
    ("kLifeToleranceFraction", "LifeToleranceFraction"),
    ("kLimit", "FloatLimit"),
    ("kMagic", "Magic"),
    ("kMagic1", "Magic1"),
    ("kMaxCells", "MaxCells"),
    ("kMaxCellsPerItem", "MaxCellsPerItem"),
    ("kMaxPoints", "MaxPoints"),
    ("kMaxSpeed", "MaxSpeed"),
    ("kMaxSpin", "MaxSpin"),
    ("kMaxSubstepSeconds", "MaxSubstepSeconds"),
    ("kMaxSubsteps", "MaxSubsteps"),
    ("kMinCellSize", "MinCellSize"),
    ("kMinDepth", "MinDepth"),
    ("kMinHeadway", "MinHeadway"),
    ("kMinKnotSpacing", "MinKnotSpacing"),
    ("kMinLookDistance", "MinLookDistance"),
    ("kMinRayRise", "MinRayRise"),
    ("kMinTangentLength", "MinTangentLength"),
    ("kMostAsideNames", "MostAsideNames"),
    ("kMostPixelsPerCssPixel", "MostPixelsPerCssPixel"),
    ("kNoTouch", "NoTouch"),
    ("kNone", "None"),
    ("kOpen", "Unbounded"),
    ("kOpenBusyTimeoutMs", "OpenBusyTimeoutMs"),
    ("kPi", "Pi"),
    ("kPushAgainstStill", "PushAgainstStill"),
    ("kPushBetweenMoving", "PushBetweenMoving"),
    ("kPushIterations", "PushIterations"),
    ("kReopenEvery", "ReopenEvery"),
    ("kSafeAreaEveryFrames", "SafeAreaEveryFrames"),
    ("kSleepDelaySeconds", "SleepDelaySeconds"),
    ("kSleepSpeed", "SleepSpeed"),
    ("kSleepSpin", "SleepSpin"),
    ("kSlopMeters", "SlopMeters"),
    ("kSlotsPerBlock", "SlotsPerBlock"),
    ("kSmallestDatabaseBytes", "SmallestDatabaseBytes"),
    ("kSprites", "Sprites"),
    ("kStart", "StartNode"),
    ("kSteps", "Steps"),
    ("kTiny", "Tiny"),
    ("kTouchMeters", "TouchMeters"),
    ("kTouchShadowMilliseconds", "TouchShadowMilliseconds"),
    ("kTouchingSpinDamping", "TouchingSpinDamping"),
    ("kTrialKey", "TrialKey"),
    ("kTwoPi", "TwoPi"),
    ("kVelocityIterations", "VelocityIterations"),
    ("kWakeDepthMeters", "WakeDepthMeters"),
    ("kWakeSpeed", "WakeSpeed"),
    ("kWalCheckpointPages", "WalCheckpointPages"),
    ("kWalLimitBytes", "WalLimitBytes"),
    ("kWedgedMeters", "WedgedMeters"),
    ("kWedgedSeconds", "WedgedSeconds"),
    ("kWedgedSpeed", "WedgedSpeed"),
    ("kWedgedSpin", "WedgedSpin"),
    ("queueReserveEvents", "QueueReserveEvents"),
    ("marginWorldUnits", "MarginWorldUnits"),
]

# Declared in an engine header: other folders may name these qualified (Class::kName).
FROM_HEADERS = ['kAhead', 'kAlignment', 'kCastTableSize', 'kEnd', 'kFirstBlocks', 'kMaxPoints', 'kNone', 'kSlotsPerBlock', 'kStart']


INSIDE = [(old, re.compile(r"(?<![\w])" + re.escape(old) + r"(?![\w])"), new) for old, new in TABLE]
QUALIFIED = [(old, re.compile(r"(::\s*)" + re.escape(old) + r"(?![\w])"), r"\1" + new)
             for old, new in TABLE if old in FROM_HEADERS]


def rewrite(text, in_engine):
    if in_engine:
        for old, rx, new in INSIDE:
            if old in text:
                text = rx.sub(new, text)
    else:
        for old, rx, rep in QUALIFIED:
            if old in text:
                text = rx.sub(rep, text)
    return text


def main(argv):
    parsed = rename_kit.arguments(argv, __doc__)
    if parsed is None:
        return 2
    check, root = parsed
    changed = rename_kit.rewrite_tree(root, lambda text, relpath: rewrite(text, relpath.startswith("engine/")), check)
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
