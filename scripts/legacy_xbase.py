"""Writes xBase tables as the clinic's older programs keep them, with Debian's python3-dbf:
tables with their memo files, the database container orxdb.dbc (itself a table, with its
memo file orxdb.dct) that lists each table's fields under their long names, and the bytes
python3-dbf does not write itself (Visual FoxPro's null and length flags, V, Q and W fields)."""
import os
import struct
import warnings

warnings.simplefilter("ignore")
import dbf  # noqa: E402


def short_names(long_names):
    """The names a table's header keeps: the first 10 characters, which must stay unique."""
    short = [n[:10] for n in long_names]
    if len(set(short)) != len(short):
        raise ValueError("fields share their first 10 characters: %s" % ", ".join(long_names))
    return short


def write_table(folder, name, fields, rows, dbf_type="vfp", codepage="cp1252"):
    """fields: (long name, xBase type such as 'C(20)', 'N(8,2)', 'D'); rows: tuples of values.
    Returns the path of the .dbf."""
    short = short_names([f[0] for f in fields])
    layout = "; ".join("%s %s" % (s, f[1]) for s, f in zip(short, fields))
    path = os.path.join(folder, name)
    table = dbf.Table(path, layout, dbf_type=dbf_type, codepage=codepage)
    table.open(dbf.READ_WRITE)
    for row in rows:
        table.append(tuple(row))
    table.close()
    return path + ".dbf"


def delete_rows(path, rows):
    """Marks rows (0-based) deleted, as FoxPro's DELETE does."""
    layout = read_layout(path)
    with open(path, "r+b") as f:
        for row in rows:
            f.seek(layout["header"] + row * layout["record"])
            f.write(b"*")


def write_container(folder, tables):
    """tables: (table name, [long field names in the table's order])."""
    path = os.path.join(folder, "orxdb")
    layout = ("objectid I; parentid I; objecttype C(10); objectname C(128); property M; "
            "code M; riinfo C(6); user M")
    table = dbf.Table(path, layout, dbf_type="vfp", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    ids = iter(range(1, 1 << 30))
    table.append((next(ids), 0, "Database", "Database", "", "", "", ""))
    for name, fields in tables:
        table_id = next(ids)
        table.append((table_id, 1, "Table", name, "", "", "", ""))
        for field in fields:
            table.append((next(ids), table_id, "Field", field, "", "", "", ""))
    table.close()
    os.replace(path + ".dbf", path + ".dbc")
    os.replace(path + ".fpt", path + ".dct")


def read_layout(path):
    """The header's sizes and fields: name, type, offset, width, flags."""
    with open(path, "rb") as f:
        head = f.read(32)
        header, record = struct.unpack("<HH", head[8:12])
        f.seek(32)
        fields = []
        offset = 1
        while True:
            d = f.read(32)
            if d[0:1] == b"\r":
                break
            fields.append({"name": d[:11].split(b"\0")[0].decode("ascii").lower(),
                           "type": chr(d[11]), "offset": offset, "width": d[16], "flags": d[18],
                           "at": f.tell() - 32})
            offset += d[16]
    return {"header": header, "record": record, "fields": fields}


def set_type(path, field, new_type):
    """Gives a field a type python3-dbf cannot make (V from C, Q from C, W from G)."""
    layout = read_layout(path)
    with open(path, "r+b") as f:
        for fd in layout["fields"]:
            if fd["name"] == field:
                f.seek(fd["at"] + 11)
                f.write(new_type.encode("ascii"))
                return
    raise KeyError(field)


def set_flags(path, row, nulls=(), short=()):
    """Writes a row's _NullFlags as Visual FoxPro does: one bit per field that may be null and
    one per V or Q field (set when its value is shorter than the field), in field order, a V
    or Q field's length bit before its null bit. short: (field, bytes) pairs written with their
    length in the field's last byte."""
    layout = read_layout(path)
    bits, flags_field = {}, None
    n = 0
    for fd in layout["fields"]:
        if fd["type"] == "0":
            flags_field = fd
            continue
        if fd["type"] in "VQ":
            bits[(fd["name"], "length")] = n
            n += 1
        if fd["flags"] & 0x02:
            bits[(fd["name"], "null")] = n
            n += 1
    value = 0
    for name in nulls:
        value |= 1 << bits[(name, "null")]
    start = layout["header"] + row * layout["record"]
    with open(path, "r+b") as f:
        for name, data in short:
            fd = next(x for x in layout["fields"] if x["name"] == name)
            value |= 1 << bits[(name, "length")]
            f.seek(start + fd["offset"])
            f.write(data.ljust(fd["width"] - 1, b"\0") + bytes([len(data)]))
        f.seek(start + flags_field["offset"])
        f.write(value.to_bytes(flags_field["width"], "little"))
