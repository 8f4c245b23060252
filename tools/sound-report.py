#!/usr/bin/env python3
"""What a run sounds like, from the game's own --sound file (written with --sound-marks).

    scrapworks --headless --bot --seconds 300 --sound /tmp/mix.wav --sound-marks
    tools/sound-report.py /tmp/mix.wav
    tools/sound-report.py --self-check      # the instrument against a WAV of known answers

Prints, from the mix and the cue markers (one a sound started, named):
- per sound: how many started, the loudest moment of the mix in the 0.3 s after one starts
  (dBFS; the sum of all that plays then), the median of those moments, and the most starts
  within one second;
- the longest run of exact zero samples (digital silence), and how much of the run is zero;
- the largest step between neighbouring samples in the first 0.5 ms after a start (a click out
  of silence is a step as tall as the sound), the largest anywhere, and the largest first
  sample after a millisecond or more of exact zero (works without markers too);
- the money's tick rate: the most bill landings within a second, and the ticks heard (onsets of
  the mix) a second inside a collected stack's sound.
Standard library only (no numpy), so it runs wherever the game's tests run.
"""
import array
import math
import struct
import sys

WINDOW = 0.3
START_WINDOW = 0.0005


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV file")
    rate = None
    samples = array.array("h")
    cues = {}
    labels = {}
    at = 12
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if kind == b"fmt ":
            fmt, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", body)
            if fmt != 1 or channels != 1 or bits != 16:
                raise SystemExit(f"{path}: only mono 16-bit PCM")
        elif kind == b"data":
            samples.frombytes(body[:len(body) // 2 * 2])
            if sys.byteorder != "little":
                samples.byteswap()
        elif kind == b"cue ":
            count = struct.unpack_from("<I", body)[0]
            for i in range(count):
                ident, _, _, _, _, offset = struct.unpack_from("<II4sIII", body, 4 + 24 * i)
                cues[ident] = offset
        elif kind == b"LIST" and body[:4] == b"adtl":
            p = 4
            while p + 8 <= len(body):
                sub, subsize = body[p:p + 4], struct.unpack_from("<I", body, p + 4)[0]
                if sub == b"labl":
                    ident = struct.unpack_from("<I", body, p + 8)[0]
                    labels[ident] = body[p + 12:p + 8 + subsize].split(b"\0")[0].decode()
                p += 8 + subsize + (subsize & 1)
        at += 8 + size + (size & 1)
    if rate is None:
        raise SystemExit(f"{path}: no fmt chunk")
    marks = sorted((offset, labels.get(ident, "?")) for ident, offset in cues.items())
    return rate, samples, marks


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def onsets(samples, rate, begin, end):
    """Ticks heard: the 2 ms peak envelope rising by 6 dB over 10 ms, above -50 dBFS."""
    hop = max(1, rate // 500)
    back = 5
    begin = max(0, begin - back * hop)  # a tick at the very start counts too
    env = []
    for i in range(begin, min(end, len(samples)), hop):
        env.append(max((abs(v) for v in samples[i:i + hop]), default=0) / 32767)
    count, last = 0, -10 ** 9
    for k in range(back, len(env)):
        if env[k] > 0.003 and env[k] > 2 * env[k - back] and k - last >= 10:  # 20 ms apart at least
            count += 1
            last = k
    return count


def analyse(rate, samples, marks):
    n = len(samples)
    report = {"seconds": n / rate, "sounds": {}}
    window = int(WINDOW * rate)
    start_window = max(2, int(START_WINDOW * rate))
    for offset, name in marks:
        s = report["sounds"].setdefault(name, {"count": 0, "peak": 0, "peaks": [], "starts": [], "step": 0})
        s["count"] += 1
        s["starts"].append(offset / rate)
        seg = samples[offset:offset + window]
        if seg:
            p = max(abs(v) for v in seg)
            s["peak"] = max(s["peak"], p)
            s["peaks"].append(p)
        lo = max(1, offset)
        steps = [abs(samples[i] - samples[i - 1]) for i in range(lo, min(n, offset + start_window))]
        if steps:
            s["step"] = max(s["step"], max(steps))
    for s in report["sounds"].values():
        t = s.pop("starts")
        s["most_a_second"] = max(sum(1 for u in t[i:] if u - t[i] < 1.0) for i in range(len(t)))
        s["peak"] /= 32767
        s["step"] /= 32767
        peaks = sorted(s.pop("peaks"))
        s["median"] = peaks[len(peaks) // 2] / 32767 if peaks else 0
    longest = run = zeros = 0
    largest_step = 0
    out_of_silence = 0  # the first sample after at least 1 ms of exact zero
    quiet = max(1, rate // 1000)
    prev = 0
    for v in samples:
        if v == 0:
            run += 1
            zeros += 1
            longest = max(longest, run)
        else:
            if run >= quiet and abs(v) > out_of_silence:
                out_of_silence = abs(v)
            run = 0
        d = abs(v - prev)
        if d > largest_step:
            largest_step = d
        prev = v
    report["longest_zero"] = longest / rate
    report["zero_share"] = zeros / n if n else 0
    report["largest_step"] = largest_step / 32767
    report["out_of_silence"] = out_of_silence / 32767
    report["start_step"] = max((s["step"] for s in report["sounds"].values()), default=0)
    money = [o for o, name in marks if name == "billsCollect"]
    report["collect_ticks"] = max((onsets(samples, rate, o, o + rate) for o in money), default=0)
    return report


def show(report):
    print(f"{report['seconds']:.1f} s of mix")
    print(f"{'sound':14} {'starts':>7} {'loudest dBFS':>13} {'median dBFS':>12} {'most a second':>14} {'start step':>11}")
    for name, s in sorted(report["sounds"].items(), key=lambda kv: -kv[1]["median"]):
        print(f"{name:14} {s['count']:7d} {db(s['peak']):13.1f} {db(s['median']):12.1f} {s['most_a_second']:14d} {s['step']:11.4f}")
    print(f"longest exact-zero run: {report['longest_zero']:.3f} s ({100 * report['zero_share']:.2f} % of samples are zero)")
    print(f"largest step in the first {1000 * START_WINDOW:.1f} ms of a start: {report['start_step']:.4f} "
          f"(anywhere: {report['largest_step']:.4f}); largest step out of digital silence: {report['out_of_silence']:.4f}")
    land = report["sounds"].get("billLand", {}).get("most_a_second", 0)
    print(f"money ticks: {land} bill landings in a second at most; {report['collect_ticks']} ticks heard "
          f"in the second of a collected stack")


def self_check():
    """A WAV whose answers are known: written the game's way (cue markers), then analysed."""
    import os
    import tempfile
    rate = 8000
    s = [0] * (6 * rate)
    # 1.0 s: 'click' steps straight to 0.5 and holds 0.1 s.
    for i in range(rate, rate + rate // 10):
        s[i] = 16384
    # 2.0 s: 'soft' rises over 2.5 ms to 0.25 and holds 0.1 s.
    rise = rate // 400
    for i in range(rise):
        s[2 * rate + i] = round(8192 * (i + 1) / rise)
    for i in range(2 * rate + rise, 2 * rate + rate // 10):
        s[i] = 8192
    # 3.0 s: 'billsCollect' with 8 ticks in its second (each 4 ms at 0.2, 120 ms apart), and
    # 'billLand' starting 12 times in 0.6 s.
    ticks = []
    for k in range(8):
        at = 3 * rate + k * (rate * 120 // 1000)
        ticks.append(at)
        for i in range(at, at + rate // 250):
            s[i] = 6554
    lands = [3 * rate + k * (rate // 20) for k in range(12)]
    # Everything else is exact zero; the longest run: from the last tick's end to the file's end.
    marks = [(rate, "click"), (2 * rate, "soft"), (3 * rate, "billsCollect")] + [(o, "billLand") for o in lands]
    data = array.array("h", s)
    cue = struct.pack("<4sII", b"cue ", 4 + 24 * len(marks), len(marks))
    labl = b""
    for i, (offset, name) in enumerate(marks, 1):
        cue += struct.pack("<II4sIII", i, offset, b"data", 0, 0, offset)
        text = name.encode() + b"\0"
        labl += struct.pack("<4sII", b"labl", 4 + len(text), i) + text + (b"\0" if len(text) & 1 else b"")
    lst = struct.pack("<4sI4s", b"LIST", 4 + len(labl), b"adtl") + labl
    body = data.tobytes()
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, 1, rate, rate * 2, 2, 16)
    riff = b"WAVE" + fmt + struct.pack("<4sI", b"data", len(body)) + body + cue + lst
    with tempfile.NamedTemporaryFile(suffix=".wav", delete=False) as f:
        f.write(struct.pack("<4sI", b"RIFF", len(riff)) + riff)
        path = f.name
    try:
        r = analyse(*read_wav(path))
    finally:
        os.remove(path)
    expected_zero = (6 * rate - (ticks[-1] + rate // 250)) / rate
    checks = [
        ("click peak 0.5", abs(r["sounds"]["click"]["peak"] - 16384 / 32767) < 1e-6),
        ("click step 0.5", abs(r["sounds"]["click"]["step"] - 16384 / 32767) < 1e-6),
        ("soft step a fifth of its level", abs(r["sounds"]["soft"]["step"] - 8192 / rise / 32767) < 2e-4),
        ("soft peak 0.25", abs(r["sounds"]["soft"]["peak"] - 8192 / 32767) < 1e-6),
        ("longest zero run", abs(r["longest_zero"] - expected_zero) < 1.5 / rate),
        ("12 landings in a second", r["sounds"]["billLand"]["most_a_second"] == 12),
        ("8 ticks heard", r["collect_ticks"] == 8),
        ("start step is the click's", abs(r["start_step"] - 16384 / 32767) < 1e-6),
        ("the click is the step out of silence", abs(r["out_of_silence"] - 16384 / 32767) < 1e-6),
    ]
    failed = [name for name, ok in checks if not ok]
    for name, ok in checks:
        print(("ok   " if ok else "FAIL ") + name)
    if failed:
        show(r)
        raise SystemExit(1)


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-check":
        self_check()
        return
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    show(analyse(*read_wav(sys.argv[1])))


if __name__ == "__main__":
    main()
