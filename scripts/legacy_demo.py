"""Writes a practice database (SQLite, as `orx-icd10 demo` makes it) as the suite's xBase
tables: the container orxdb.dbc naming the shared tables and their long field names, each table
a Visual FoxPro .dbf with its .fpt, and the conversion's free tables beside them.

  legacy_demo.py ORXDB.DB SCHEMA.CPP DIR
"""
import datetime
import os
import re
import sqlite3
import sys

import legacy_xbase as x

FREE_TABLES = {"remainingpatdiag", "icdgem", "icd10_import"}
# The program's own bookkeeping, which the older programs never had.
LEFT_OUT = {"patient_claims", "table_versions"}


def schema_types(path):
    """table -> field -> (type, width), from the program's own table list."""
    source = open(path, encoding="utf-8").read()
    tables = {}
    heads = list(re.finditer(r'\{"(\w+)",\s*"(\w*)",\s*\{', source))
    for i, head in enumerate(heads):
        end = heads[i + 1].start() if i + 1 < len(heads) else len(source)
        body = source[head.end() - 1:end]
        fields = re.findall(r'\{"(\w+)",\s*(Integer|Number|Logical|Text|Date|DateTime|Memo)'
                            r'(?:,\s*(\d+))?\}', body)
        tables[head.group(1)] = {f[0]: (f[1], int(f[2] or 0)) for f in fields}
    return tables


def xbase_type(kind, width, declared):
    if kind == "Integer":
        return "I"
    if kind == "Number":
        return "B"
    if kind == "Logical":
        return "L"
    if kind == "Date":
        return "D"
    if kind == "DateTime":
        return "T"
    if kind == "Text" and 0 < width <= 254:
        return "C(%d)" % width
    if kind in ("Text", "Memo"):
        return "M"
    # A column the program's list does not name: by what SQLite was told.
    return {"INTEGER": "I", "REAL": "B"}.get(declared.upper(), "M")


def value(v, xtype):
    # The program reads a blank date as no date.
    if v is None or (xtype in ("D", "T") and not str(v).strip()):
        return None
    if xtype == "L":
        return bool(v)
    if xtype == "D":
        return datetime.date.fromisoformat(str(v)[:10])
    if xtype == "T":
        return datetime.datetime.fromisoformat(str(v).replace("T", " ")[:19])
    if xtype == "I":
        return int(v)
    if xtype == "B":
        return float(v)
    return str(v)


def main(db_path, schema_path, folder):
    os.makedirs(folder, exist_ok=True)
    known = schema_types(schema_path)
    db = sqlite3.connect(db_path)
    names = [r[0] for r in db.execute(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name")]
    container = []
    for table in names:
        if table in LEFT_OUT:
            continue
        columns = db.execute('PRAGMA table_info("%s")' % table).fetchall()
        fields = []
        for c in columns:
            kind, width = known.get(table, {}).get(c[1], ("", 0))
            fields.append((c[1], xbase_type(kind, width, c[2])))
        rows = db.execute('SELECT * FROM "%s"' % table)
        x.write_table(folder, table, fields,
                      ([value(v, f[1]) for v, f in zip(row, fields)] for row in rows))
        if table not in FREE_TABLES:
            container.append((table, [f[0] for f in fields]))
        print("%s: %d fields" % (table, len(fields)))
    x.write_container(folder, container)


if __name__ == "__main__":
    main(*sys.argv[1:4])
