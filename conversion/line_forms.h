#pragma once

#include <string_view>

namespace varnholt {

/// The forms told apart by their first lines.
enum class LineForm {
    kvn, ///< the first line after blank and COMMENT lines is "CCSDS_OMM_VERS = ..."
    tle, ///< the first or second line that is not blank begins "1 ", the next "2 "
    other, ///< neither
    unsure, ///< the bytes end before it is known
};

/// The form of an input whose first bytes are `bytes` (a UTF-8 byte-order mark
/// in front passed over); `whole` says that nothing follows them, which makes
/// the answer never `unsure`.
LineForm lineFormOf(std::string_view bytes, bool whole) noexcept;

} // namespace varnholt
