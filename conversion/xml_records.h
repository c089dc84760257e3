#pragma once

#include "record_texts.h"

namespace varnholt {

class LineReader;

/// Reads the element sets of an XML document in the OMM form from `source`,
/// whose next bytes begin it (a UTF-8 byte-order mark in front passed over),
/// and gives each record to `take` as it is read, with the line its <omm>
/// begins on. The document is read a node at a time (openXmlReader) and one
/// record's texts are kept at a time, so memory does not grow with the file.
///
/// The root is an <ndm> holding an <omm> for each satellite, or a lone <omm>.
/// A record's texts are those of the elements named by the column names
/// (columnNames) under its <metadata> (OBJECT_NAME, OBJECT_ID),
/// <meanElements> (EPOCH ...) and <tleParameters> (NORAD_CAT_ID ...);
/// elements are matched by their local name, with or without a namespace
/// prefix; every other element (<header>, <userDefinedParameters>, the
/// <ndm>'s other messages) and every attribute is passed over. A text is the
/// element's character data with its references replaced and blanks around
/// it removed; an empty element gives an empty text. A record whose
/// MEAN_ELEMENT_THEORY is given and is neither SGP4 nor SGP/SGP4 has no TLE
/// form: it is handed to `otherTheory` instead, with the line its <omm> begins on, whatever else it
/// holds.
///
/// Returns the number of <omm> records. Throws ConversionError, with line()
/// set, for:
/// - malformed XML, a document type, and an input that ends early
///   (XmlReader::next);
/// - a root other than <ndm> or <omm>: "The XML's root element is <x> (line
///   1), not <ndm> or <omm>";
/// - a needed element missing or given twice: "Record 5 has no MEAN_MOTION",
///   "Record 5 has MEAN_MOTION twice";
/// - a needed element holding an element: "Record 5: MEAN_MOTION holds an
///   element <x>, not a text";
/// - a needed text holding a line break: "Record 5: OBJECT_NAME holds a line break";
/// - a needed text longer than 1 MiB: "Record 5: OBJECT_NAME is longer than 1 MiB";
/// - memory running out: "Not enough memory for line 3", the line of the
///   record being read;
/// and passes on whatever `take` and `otherTheory` throw. Records given to
/// `take` before an error stay taken.
int readXmlRecords(LineReader &source, const TakeRecord &take, const OtherTheory &otherTheory);

} // namespace varnholt
