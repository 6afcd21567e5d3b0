#!/ usr / bin / env python3
#SPDX - License - Identifier : Apache - 2.0
"""against_records.py TFO SCRIPT --ctypes LIBRARY | --example PROGRAM

The C interface against tfo --format=json on every line of the script. With
--ctypes, the shared library is loaded directly (ctypes, no build step) and
each line's result is compared field by field with its record: verdict,
kind, both sides' sets, the computed sets, the refusal with its message and
note. With --example, the C example's output (LINE, id, words) is compared
with the records' verdict and verdict_line, or refusal and message. Lines
with no record must be blank (the records leave them out) or give no pair
(comments, commands)."""
import ctypes
import json
import subprocess
import sys

WIDEBAND = {"FR_AMR-WB", "OHR_AMR-WB", "OFR_AMR-WB", "UMTS_AMR-WB"}


def records(tfo, script):
    """The records of tfo --format=json, one at a time as tfo writes them,
    so that a million of them are never held at once."""
    with subprocess.Popen([tfo, "--format=json", script], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL) as run:
        for text in run.stdout:
            yield json.loads(text)


class Side(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int32), ("acs", ctypes.c_uint8), ("scs", ctypes.c_uint8),
                ("preferred", ctypes.c_uint8), ("reserved", ctypes.c_uint8),
                ("number", ctypes.c_int32), ("macs", ctypes.c_int32), ("om", ctypes.c_int32)]


class Result(ctypes.Structure):
    _fields_ = [("line_kind", ctypes.c_int32), ("kind", ctypes.c_int32),
                ("verdict", ctypes.c_int32), ("refusal", ctypes.c_int32), ("local", Side),
                ("distant", Side), ("computed", ctypes.c_uint8), ("iacs", ctypes.c_uint8),
                ("oacs", ctypes.c_uint8), ("cscs", ctypes.c_uint8), ("reserved", ctypes.c_int32)]


class Library:
    """The calls of libtfo-c that the comparison makes, and its names."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        self.lib.tfo_decide_line.argtypes = [ctypes.c_char_p, ctypes.c_size_t,
                                             ctypes.POINTER(Result)]
        self.lib.tfo_refusal_note.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                                              ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]
        self.lib.tfo_name.argtypes = [ctypes.c_int32, ctypes.c_int32,
                                      ctypes.POINTER(ctypes.c_char_p)]
        self.lib.tfo_version.restype = ctypes.c_char_p
        self.tables = [self.table(t) for t in range(13)]

    def table(self, which):
        names, name = [], ctypes.c_char_p()
        while self.lib.tfo_name(which, len(names), ctypes.byref(name)) == 0:
            names.append(name.value.decode())
        return names

    def note(self, line):
        needed = ctypes.c_size_t()
        buffer = ctypes.create_string_buffer(16)
        status = self.lib.tfo_refusal_note(line, len(line), buffer, 16, ctypes.byref(needed))
        if status == 2:  # TFO_ERR_SHORT_BUFFER: again, with the size it asked for
            buffer = ctypes.create_string_buffer(needed.value)
            status = self.lib.tfo_refusal_note(line, len(line), buffer, needed.value, None)
        assert status == 0, status
        return buffer.value.decode("utf-8", "replace")


def notation(modes, wideband):
    return "".join("x" if modes >> bit & 1 else "-" for bit in range((5 if wideband else 8) - 1, -1, -1))


def fields(lib, result, line):
    """The record's fields as the C result gives them."""
    names = lib.tables
    if result.line_kind == 3:  # refused
        return {"refusal": names[8][result.refusal], "message": names[9][result.refusal],
                "note": lib.note(line) or None, "kind": "refused"}
    got = {"verdict": names[5][result.verdict], "kind": names[3][result.kind],
           "verdict_line": names[6][result.verdict], "refusal": None}
    for prefix, side in (("l_", result.local), ("d_", result.distant)):
        keyword = names[1][side.type]
        wideband = keyword in WIDEBAND
        got.update({
  prefix + "type" : keyword, prefix + "number" : side.number if side.preferred else None,
      prefix + "acs" : notation(side.acs, wideband), prefix + "scs" : notation(side.scs, wideband),
      prefix + "macs" : side.macs, prefix + "om" : "y" if side.om else "n"})
    wideband = got["l_type"] in WIDEBAND
    for key, value in (("iACS", result.iacs), ("oACS", result.oacs), ("cSCS", result.cscs)):
        got[key] = notation(value, wideband) if result.computed else None
    return got


def expected(record, keys):
    want = {key: record[key] for key in keys}
    if want.get("kind") is None and record["refusal"] is not None:
        want["kind"] = "refused"  # the records before refused was a kind said null
    return want


def main():
    tfo, script, mode, target = sys.argv[1:5]
    with open(script, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    faults = compared = 0

    def fault(number, why):
        nonlocal faults
        faults += 1
        if faults <= 10:
            print(f"line {number}: {why}: {lines[number - 1]!r}")

    if mode == "--ctypes":
        lib = Library(target)
        result = Result()

        def decided(number):
            line = lines[number - 1]
            if lib.lib.tfo_decide_line(line, len(line), ctypes.byref(result)) != 0:
                fault(number, "tfo_decide_line failed")
                return False
            return True

        def without_record(number):
            if decided(number) and (result.line_kind == 4 or
                                    (result.line_kind == 3 and lines[number - 1].strip())):
                fault(number, "a result where tfo gives no record")

        number = 0
        for record in records(tfo, script):
            while number + 1 < record["line"]:
                number += 1
                without_record(number)
            number = record["line"]
            if not decided(number):
                continue
            got = fields(lib, result, lines[number - 1])
            want = expected(record, got.keys())
            if got != want:
                diff = {k: (got[k], want[k]) for k in got if got[k] != want[k]}
                fault(number, f"(C, record) differ: {diff}")
            compared += 1
        for rest in range(number + 1, len(lines) + 1):
            without_record(rest)
        print(f"ctypes: libtfo-c {lib.lib.tfo_version().decode()}: ", end="")
    else:
        with subprocess.Popen([target, script], stdout=subprocess.PIPE) as example:
            printed = (text.decode().rstrip("\n").split("\t") for text in example.stdout)
            shown = next(printed, None)
            for record in records(tfo, script):
                while shown is not None and int(shown[0]) < record["line"]:
                    if lines[int(shown[0]) - 1].strip():
                        fault(int(shown[0]), "printed where tfo gives no record")
                    shown = next(printed, None)
                if shown is None or int(shown[0]) != record["line"]:
                    fault(record["line"], "a record the example does not print")
                    continue
                want = ((record["verdict"], record["verdict_line"]) if record["refusal"] is None
                        else (record["refusal"], record["message"]))
                if tuple(shown[1:]) != want:
                    fault(record["line"], f"printed {tuple(shown[1:])}, the record says {want}")
                compared += 1
                shown = next(printed, None)
            for rest in [shown, *printed]:
                if rest is not None and lines[int(rest[0]) - 1].strip():
                    fault(int(rest[0]), "printed where tfo gives no record")
        print("example: ", end="")
    print(f"{compared} records of {len(lines)} lines compared, {faults} differ")
    sys.exit(1 if faults or compared == 0 else 0)


main()
