"""Fixtures for the xBase tests, made with python3-dbf, and what python3-dbfread (a reader
independent of ours) reads from a table.

  xbase_fixtures.py formats DIR   a table per format and field type
  xbase_fixtures.py clinic DIR    a small clinic: container, practice tables, a free table,
                                  a table the program does not know
  xbase_fixtures.py read FILE     the table's rows as JSON, as dbfread reads them
"""
import datetime
import decimal
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import legacy_xbase as x  # noqa: E402

MEMO = "Lumbar strain after a fall,\r\nseen twice " * 20  # longer than a memo block


def formats(folder):
    vfp = x.write_table(folder, "vfp_types", [
        ("name", "C(20)"), ("note", "C(12)"), ("cnt", "I"), ("price", "Y"), ("amt", "N(8,2)"),
        ("whole", "N(6,0)"), ("flt", "F(10,3)"), ("dbl", "B"), ("day", "D"), ("stamp", "T"),
        ("ok", "L"), ("maybe", "L"), ("memo", "M"), ("pic", "G"), ("blob", "G"),
        ("raw", "C(6)"), ("nul_c", "C(8) null"), ("nul_d", "D null"), ("nul_i", "I null"),
        ("nul_v", "C(10) null")], [
        ("Ménière", "short", 5, decimal.Decimal("45.50"), 12.5, 42, 2.125, 3.5,
         datetime.date(2015, 10, 1), datetime.datetime(2015, 9, 30, 14, 5, 7), True, True,
         MEMO, b"\x00\x01GIF", b"\xff\x00blob", "abcdef", "x", datetime.date(2020, 2, 29), 7,
         "full width"),
        ("Gone", "", 1, decimal.Decimal("1"), 1, 1, 1, 1, None, None, False, False, "", b"",
         b"", "", "", None, 0, ""),
        ("Two", "twelve chars", -3, decimal.Decimal("-1.2345"), -3, -7, 0, -0.25,
         datetime.date(1999, 12, 31), datetime.datetime(2015, 3, 8, 2, 30, 0), False, None, "",
         b"", b"", "zz", "kept", datetime.date(2001, 1, 1), 9, "vv")],
        dbf_type="vfp", codepage="cp1252")
    x.set_type(vfp, "note", "V")
    x.set_type(vfp, "nul_v", "V")
    x.set_type(vfp, "raw", "Q")
    x.set_type(vfp, "blob", "W")
    x.set_flags(vfp, 0, short=[("note", b"short"), ("raw", b"ab\0")])
    x.set_flags(vfp, 2, nulls=["nul_c", "nul_d", "nul_i", "nul_v"], short=[("raw", b"zz")])
    x.delete_rows(vfp, [1])

    for name, kind, page, text in [("fp2_437", "fp", "cp437", "Ménière"),
                                   ("fp2_850", "fp", "cp850", "Ménière Ø"),
                                   ("db3_850", "db3", "cp850", "Ménière"),
                                   ("vfp_1250", "vfp", "cp1250", "Żółć Čapek Müller")]:
        x.write_table(folder, name, [
            ("name", "C(20)"), ("amt", "N(8,2)"), ("whole", "N(5,0)"), ("day", "D"),
            ("ok", "L"), ("memo", "M")], [
            (text, 45.5, 12, datetime.date(2015, 10, 1), True, MEMO),
            ("Second", -0.01, None, None, False, ""),
            ("Third", 0, 0, datetime.date(1970, 1, 1), None, "short memo")],
            dbf_type=kind, codepage=page)
    x.write_table(folder, "db3_plain", [("code", "C(6)"), ("rate", "N(6,2)")],
                  [("7242", 1.5), ("8470", 2)], dbf_type="db3", codepage="cp1252")


def clinic(folder):
    patients = [("patient_id", "I"), ("status_id", "I"), ("first_name", "C(30)"),
                ("last_name", "C(40)"), ("birthdate", "D"), ("next_visit", "T"),
                ("visit_count", "N(5,0)"), ("referral_source", "C(30)"), ("notes", "M")]
    x.write_table(folder, "patients", patients, [
        (5, 1, "Ann", "Ménière", datetime.date(1970, 5, 17),
         datetime.datetime(2015, 10, 2, 9, 30, 0), 3, "Dr. Fox", "bad back"),
        (17, 1, "Bob", "X" * 35, None, None, 0, "", ""),
        (18, 1, "Gone", "Deleted", None, None, 0, "", ""),
        (230, 2, "Cy", "Smith", datetime.date(2001, 1, 1), None, 12, "web", "")])
    x.delete_rows(os.path.join(folder, "patients.dbf"), [2])
    diag = [("trtdiag_id", "I"), ("trtplan_id", "I"), ("diag_id", "I"), ("disp_order", "N(4,1)"),
            ("effective_date", "D"), ("ended_date", "D"), ("entered_by", "I"),
            ("entered_date", "T")]
    x.write_table(folder, "treatment_diag", diag, [
        (40, 9, 3, 1, datetime.date(2014, 1, 6), None, 2, datetime.datetime(2014, 1, 6, 8, 0, 1)),
        # A wall-clock time that does not exist in America/Toronto.
        (41, 9, 4, 2, None, datetime.date(2015, 9, 30), 2, datetime.datetime(2015, 3, 8, 2, 30))])
    x.write_table(folder, "icdgem", [("gem_id", "I"), ("icd9", "C(6)"), ("icd10", "C(8)"),
                                     ("flags", "C(5)")],
                  [(1, "7242", "M545", "10000"), (2, "8470", "S134XXA", "10000")])
    recalls = [("recall_id", "I"), ("patient_id", "I"), ("reason_text", "M"), ("due", "D"),
               ("done", "L")]
    x.write_table(folder, "recalls", recalls, [
        (1, 5, "Call about the MRI", datetime.date(2015, 11, 1), False)])
    x.write_container(folder, [("patients", [f[0] for f in patients]),
                               ("treatment_diag", [f[0] for f in diag]),
                               ("recalls", [f[0] for f in recalls])])


def encode(v):
    if v is None:
        return None
    if isinstance(v, bool):
        return {"l": v}
    if isinstance(v, (int, float, decimal.Decimal)):
        return {"n": repr(float(v))}
    if isinstance(v, datetime.datetime):
        return {"t": (v + datetime.timedelta(microseconds=500000)).strftime("%Y-%m-%d %H:%M:%S")}
    if isinstance(v, datetime.date):
        return {"d": v.isoformat()}
    if isinstance(v, bytes):
        return {"b": v.hex()}
    return {"s": v}


def read(path):
    from dbfread import DBF
    from dbfread.field_parser import FieldParser

    class Parser(FieldParser):
        # Fields dbfread does not know: raw bytes, cut by the caller where flagged short.
        def parseW(self, field, data):
            return self.get_memo(self._parse_memo_index(data))

        def parseQ(self, field, data):
            return data

        def parseV(self, field, data):
            return data

    table = DBF(path, parserclass=Parser, char_decode_errors="strict")
    out = {"fields": [f.name.lower() for f in table.fields if f.type != "0"], "rows": []}
    types = {f.name: f.type for f in table.fields}
    for record in table:
        row = []
        for name, value in record.items():
            if types[name] == "0":
                continue
            if types[name] in "VQ" and value:
                # Shorter than the field: padded with zeros, its length in the last byte.
                n = value[-1]
                if n < len(value) and not value[n:-1].strip(b"\0"):
                    value = value[:n]
                if types[name] == "V":
                    value = value.decode(table.encoding)
            if types[name] == "M" and isinstance(value, bytes):
                value = value.decode(table.encoding)
            row.append(encode(value))
        out["rows"].append(row)
    print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    command, target = sys.argv[1], sys.argv[2]
    {"formats": formats, "clinic": clinic, "read": read}[command](target)
