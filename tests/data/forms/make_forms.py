#!/usr/bin/python3
"""Writes the catalogue of tests/data/catalogue.csv in the other forms the
converter reads, each of which must convert to tests/data/catalogue.tle:

  quoted.csv       40 columns in another order, every value quoted, the
                   exponent fields and eccentricity written out in fixed
                   point with trailing zeros, catalogue numbers in digits
                   only, the name again as
                   TLE_LINE0 "0 NAME", a comment holding a comma, doubled
                   quotes and (in one record) a line break
  shuffled.csv     the needed columns in a shuffled order, no EPHEMERIS_TYPE,
                   extra columns between them, nothing quoted
  prefixed.csv     a header that begins OBJECT_NAME,OBJECT_ID but has an extra
                   column after them
  numbers.json     records of the 17 columns, numbers as JSON numbers with
                   the texts of the CSV file ("0" put before a leading
                   point, which JSON needs), catalogue numbers in digits
  strings.json     records of the 40 columns, every value a string

and tests/data/published.csv (records as the public files publish them:
analyst objects, supplemental data, a launch nominal, extra columns) as

  published.json   its records with every number written shortest, as the
                   largest public source writes them: trailing zeros dropped
                   (98.997 for 98.9970), very small values in exponent form,
                   which must convert to tests/data/published.tle as the CSV
                   file does
  published-quoted.csv  its records in the 40 columns of quoted.csv (the
                   TLE lines those of published.tle, none for the launch
                   nominal, which the letter form cannot carry)
  published-strings.json  the same records with every value a string, as
                   strings.json, the extra columns kept as members
  published.xml    its records as OMM XML, one <omm> a line in an <ndm>, as
                   the public sources write them (the CSV file's texts,
                   empty elements for empty values, supplemental data's
                   userDefinedParameters)
  published-pretty.xml  the same pretty-printed, every element with a
                   namespace prefix, units attributes, comments, a header
                   with its fields, character references, and one more
                   record of another mean element theory (left out)
  lone-omm.xml     the first record alone, an <omm> as the root
  published.kvn    the same records as KVN messages ("KEY = value"), numbers
                   written shortest, with the header and metadata keys a
                   message carries, which must convert to published.tle too

    /usr/bin/python3 tests/data/forms/make_forms.py    (rewrites the files)

Standard library only; the same bytes every run.
"""

import csv
import decimal
import io
import json
import pathlib
import random
import sys

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent

# The wide catalogue form's 40 columns, in its order: the benchmark's list.
sys.path.insert(0, str(HERE.parents[2] / "bench"))
from other_forms import WIDE as WIDE_COLUMNS  # noqa: E402

# Decimals written out at least to these places in the wide form. The angles
# and the mean motion are placed in the TLE as their texts stand, so they keep
# the CSV file's texts.
DECIMALS = {"ECCENTRICITY": 8, "BSTAR": 14, "MEAN_MOTION_DOT": 8, "MEAN_MOTION_DDOT": 13}
NUMBERS = {
    "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE", "ARG_OF_PERICENTER",
    "MEAN_ANOMALY", "EPHEMERIS_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR",
    "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT",
}
LETTERS = "ABCDEFGHJKLMNPQRSTUVWXYZ"


def catalogue_value(text):
    """A catalogue number's value; the letter form A0000 is 100000."""
    if text[0].isalpha():
        return (10 + LETTERS.index(text[0])) * 10000 + int(text[1:])
    return int(text)


def written_out(text, places):
    """The decimal `text` in fixed point with at least `places` decimals, never rounded."""
    value = decimal.Decimal(text)
    exponent = value.as_tuple().exponent
    return format(value, "." + str(max(places, -exponent)) + "f")


def json_value(column, text):
    """The JSON text of a column: a number as the CSV file writes it, a string otherwise."""
    if column not in NUMBERS:
        return json.dumps(text)
    if column == "NORAD_CAT_ID":
        return str(catalogue_value(text))
    sign = "-" if text.startswith("-") else ""
    digits = text.lstrip("-")
    return sign + ("0" + digits if digits.startswith(".") else digits)


def wide_record(row, tle, index):
    """The 40 columns of one record as text."""
    record = {name: "" for name in WIDE_COLUMNS}
    for name, text in row.items():
        if name in DECIMALS:
            text = written_out(text, DECIMALS[name])
        elif name == "NORAD_CAT_ID":
            text = str(catalogue_value(text))
        record[name] = text
    record.update({
        "CCSDS_OMM_VERS": "2.0",
        "COMMENT": 'MADE FOR TESTS, WITH A COMMA AND "QUOTES"'
                   + ("\nAND A SECOND LINE" if index == 2 else ""),
        "CREATION_DATE": "2026-12-10T04:00:00",
        "ORIGINATOR": "TESTS",
        "CENTER_NAME": "EARTH",
        "REF_FRAME": "TEME",
        "TIME_SYSTEM": "UTC",
        "MEAN_ELEMENT_THEORY": "SGP4",
        "OBJECT_TYPE": "PAYLOAD",
        "RCS_SIZE": "LARGE",
        "COUNTRY_CODE": "US",
        "LAUNCH_DATE": "1958-03-17",
        "FILE": str(4000000 + index),
        "GP_ID": str(200000000 + index),
        "TLE_LINE0": "0 " + row["OBJECT_NAME"],
        "TLE_LINE1": tle[1],
        "TLE_LINE2": tle[2],
    })
    return record


INTEGERS = {"EPHEMERIS_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH"}


def shortest_value(column, text):
    """The JSON text of a column as a writer of shortest numbers writes it."""
    if column in INTEGERS:
        return str(int(text))
    if column in NUMBERS or column == "RMS":
        return repr(float(text)) if text else "null"
    return json.dumps(text)


KVN_DATA = ["EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
            "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE",
            "NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT",
            "MEAN_MOTION_DDOT"]


def kvn_message(row):
    """One record as a KVN message, its numbers written shortest."""
    def value(column):
        text = shortest_value(column, row[column])
        return json.loads(text) if text.startswith('"') else text
    lines = ["CCSDS_OMM_VERS = 2.0", "COMMENT written for the tests",
             "CREATION_DATE = 2026-12-10T04:00:00", "ORIGINATOR = EXAMPLE", "META_START",
             f"OBJECT_NAME = {value('OBJECT_NAME')}", f"OBJECT_ID = {value('OBJECT_ID')}",
             "CENTER_NAME = EARTH", "REF_FRAME = TEME", "TIME_SYSTEM = UTC",
             "MEAN_ELEMENT_THEORY = SGP4", "META_STOP", "DATA_START"]
    lines += [f"{column} = {value(column)}" for column in KVN_DATA]
    lines += ["USER_DEFINED_RMS = 0.5", "DATA_STOP", ""]
    return "\n".join(lines) + "\n"


def write(name, text):
    (HERE / name).write_bytes(text.encode("utf-8"))


def tle_entries(name, rows):
    """The entries of the TLE file `name` for `rows`, three empty lines for a
    record whose number the letter form cannot carry (which the file has not)."""
    lines = (DATA / name).read_bytes().decode().split("\r\n")
    entries = iter([lines[k:k + 3] for k in range(0, len(lines) - 1, 3)])
    return [["", "", ""] if catalogue_value(row["NORAD_CAT_ID"]) > 339999 else next(entries)
            for row in rows]


def write_wide(csv_name, json_name, rows, entries):
    """The records of `rows` in the 40 wide columns: a CSV file, every value
    quoted, and a JSON file, every value a string."""
    out = io.StringIO()
    writer = csv.writer(out, quoting=csv.QUOTE_ALL, lineterminator="\r\n")
    writer.writerow(WIDE_COLUMNS)
    wide = [wide_record(row, entries[k], k) for k, row in enumerate(rows)]
    for record in wide:
        writer.writerow([record[name] for name in WIDE_COLUMNS])
    write(csv_name, out.getvalue())
    write(json_name, json.dumps(wide, separators=(",", ":")) + "\n")


def main():
    with open(DATA / "catalogue.csv", newline="") as f:
        rows = list(csv.DictReader(f))
    names = list(rows[0].keys())
    write_wide("quoted.csv", "strings.json", rows, tle_entries("catalogue.tle", rows))

    shuffled = [name for name in names if name != "EPHEMERIS_TYPE"]
    random.Random(20).shuffle(shuffled)
    shuffled[3:3] = ["RCS_SIZE"]
    shuffled[9:9] = ["DECAY_DATE"]
    shuffled.append("NOTE")
    extra = {"RCS_SIZE": "SMALL", "DECAY_DATE": "", "NOTE": "extra"}
    text = ",".join(shuffled) + "\n"
    for row in rows:
        text += ",".join(row.get(name, extra.get(name)) for name in shuffled) + "\n"
    write("shuffled.csv", text)

    prefixed = names[:2] + ["LAUNCH_DATE"] + names[2:]
    text = ",".join(prefixed) + "\r\n"
    for row in rows:
        text += ",".join(row.get(name, "1958-03-17") for name in prefixed) + "\r\n"
    write("prefixed.csv", text)

    records = []
    for row in rows:
        members = (f'    "{name}": {json_value(name, row[name])}' for name in names)
        records.append("  {\n" + ",\n".join(members) + "\n  }")
    write("numbers.json", "[\n" + ",\n".join(records) + "\n]\n")

    with open(DATA / "published.csv", newline="") as f:
        published = list(csv.DictReader(f))
    records = []
    for row in published:
        members = (f'"{name}":{shortest_value(name, text)}' for name, text in row.items())
        records.append("{" + ",".join(members) + "}")
    write("published.json", "[" + ",\n".join(records) + "]\n")
    write_wide("published-quoted.csv", "published-strings.json", published,
               tle_entries("published.tle", published))
    write_xml(published)
    write("published.kvn", "".join(kvn_message(row) for row in published))


METADATA = ["OBJECT_NAME", "OBJECT_ID"]
MEAN_ELEMENTS = ["EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
                 "ARG_OF_PERICENTER", "MEAN_ANOMALY"]
TLE_PARAMETERS = ["EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO",
                  "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"]
UNITS = {"MEAN_MOTION": "rev/day", "INCLINATION": "deg", "RA_OF_ASC_NODE": "deg",
         "ARG_OF_PERICENTER": "deg", "MEAN_ANOMALY": "deg", "BSTAR": "1/ER",
         "MEAN_MOTION_DOT": "rev/day**2", "MEAN_MOTION_DDOT": "rev/day**3"}
SCHEMA = ('xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
          'xsi:noNamespaceSchemaLocation="https://sanaregistry.org/r/ndmxml_unqualified/'
          'ndmxml-2.0.0-master-2.0.xsd"')


def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def omm_line(row):
    """One record as the public sources write it: an <omm> on one line."""
    def element(name, text):
        return f"<{name}>{xml_text(text)}</{name}>" if text else f"<{name}/>"
    metadata = "".join(element(name, row[name]) for name in METADATA)
    metadata += ("<CENTER_NAME>EARTH</CENTER_NAME><REF_FRAME>TEME</REF_FRAME>"
                 "<TIME_SYSTEM>UTC</TIME_SYSTEM><MEAN_ELEMENT_THEORY>SGP4</MEAN_ELEMENT_THEORY>")
    means = "".join(element(name, row[name]) for name in MEAN_ELEMENTS)
    tle = "".join(element(name, row[name]) for name in TLE_PARAMETERS)
    user = ""
    if row.get("DATA_SOURCE"):
        user = ("<userDefinedParameters>"
                f'<USER_DEFINED parameter="RMS">{row["RMS"]}</USER_DEFINED>'
                f'<USER_DEFINED parameter="DATA_SOURCE">{xml_text(row["DATA_SOURCE"])}'
                "</USER_DEFINED></userDefinedParameters>")
    return ('<omm id="CCSDS_OMM_VERS" version="2.0"><header><CREATION_DATE/><ORIGINATOR/>'
            f"</header><body><segment><metadata>{metadata}</metadata><data><meanElements>"
            f"{means}</meanElements><tleParameters>{tle}</tleParameters>{user}</data>"
            "</segment></body></omm>")


def omm_pretty(row, theory="SGP4"):
    """One record pretty-printed, every element prefixed "n:", units on the numbers."""
    def element(name, text, indent, attributes=""):
        if name in UNITS:
            attributes += f' units="{UNITS[name]}"'
        if not text:
            return f"{indent}<n:{name}{attributes}/>\n"
        text = xml_text(text).replace("(", "&#40;").replace(")", "&#x29;")
        return f"{indent}<n:{name}{attributes}>{text}</n:{name}>\n"
    i = "  "
    out = f'{i}<n:omm id="CCSDS_OMM_VERS" version="3.0">\n'
    out += f"{i * 2}<n:header>\n"
    out += element("COMMENT", "Written for the tests", i * 3)
    out += element("CREATION_DATE", "2026-12-10T04:00:00", i * 3)
    out += element("ORIGINATOR", "TESTS", i * 3)
    out += f"{i * 2}</n:header>\n{i * 2}<n:body>\n{i * 3}<n:segment>\n{i * 4}<n:metadata>\n"
    for name in METADATA:
        out += element(name, row[name], i * 5)
    for name, text in [("CENTER_NAME", "EARTH"), ("REF_FRAME", "TEME"), ("TIME_SYSTEM", "UTC"),
                       ("MEAN_ELEMENT_THEORY", theory)]:
        out += element(name, text, i * 5)
    out += f"{i * 4}</n:metadata>\n{i * 4}<n:data>\n"
    out += f"{i * 5}<!-- mean elements -->\n{i * 5}<n:meanElements>\n"
    for name in MEAN_ELEMENTS:
        out += element(name, row[name], i * 6)
    out += f"{i * 5}</n:meanElements>\n"
    if theory == "SGP4":
        out += f"{i * 5}<n:tleParameters>\n"
        for name in TLE_PARAMETERS:
            out += element(name, row[name], i * 6)
        out += f"{i * 5}</n:tleParameters>\n"
    out += f"{i * 5}<n:userDefinedParameters>\n"
    for name in ["RMS", "DATA_SOURCE"]:
        out += element("USER_DEFINED", row[name], i * 6, f' parameter="{name}"')
    out += f"{i * 5}</n:userDefinedParameters>\n"
    out += f"{i * 4}</n:data>\n{i * 3}</n:segment>\n{i * 2}</n:body>\n{i}</n:omm>\n"
    return out


def write_xml(published):
    lines = "".join(omm_line(row) + "\n" for row in published)
    write("published.xml",
          f'<?xml version="1.0" encoding="UTF-8"?>\n<ndm {SCHEMA}>\n{lines}</ndm>\n')
    records = "".join(omm_pretty(row) for row in published[:3])
    # A record of another theory among them, with no TLE parameters.
    records += omm_pretty(dict(published[3], NORAD_CAT_ID="", OBJECT_NAME="DSST RECORD"), "DSST")
    records += "".join(omm_pretty(row) for row in published[3:])
    write("published-pretty.xml",
          '\ufeff<?xml version="1.0" encoding="UTF-8"?>\n<!-- OMM, pretty-printed -->\n'
          f'<n:ndm xmlns:n="urn:ccsds:schema:ndmxml">\n{records}</n:ndm>\n')
    write("lone-omm.xml", '<?xml version="1.0"?>\n' + omm_line(published[0]) + "\n")


if __name__ == "__main__":
    main()
