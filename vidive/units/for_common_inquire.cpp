// The answers of INQUIRE: each specifier's text or value from the fields of
// the unit found, with the fixed answers for a unit that is not connected
// and for a file that no unit is connected to.
#include <cstring>

#include "for_catalog.h"
#include "for_inquire.h"
#include "for_lub.h"

namespace {

// The three situations the answers tell apart.
enum class subject { kConnected, kUnconnected, kNoUnit };

// A null lub is tested first, so kNoUnit is the one answer after which s.lub must not be read. An
// unconnected unit still has a LUB, and several answers below use the fields it already holds.
subject situation(const for_inquire_subject& s) {
  if (s.lub == nullptr) return subject::kNoUnit;
  return (s.lub->status_flags & lub_status::CONNECTED) ? subject::kConnected
                                                       : subject::kUnconnected;
}

bool status(const LUB* u, std::uint32_t bit) { return (u->status_flags & bit) != 0; }
bool mode(const LUB* u, std::uint32_t bit) { return (u->mode_flags & bit) != 0; }
bool option(const LUB* u, std::uint32_t bit) { return (u->option_flags & bit) != 0; }

// "UNKNOWN", or "UNDEFINED" when the bit (of the unit or of the control
// word) asks for it.
const char* unknown(bool undefined) { return undefined ? "UNDEFINED" : "UNKNOWN"; }
// Takes the wording from the control word, so it also works when there is no unit to ask.
const char* unknown_cw(const for_inquire_subject& s) {
  return unknown((s.cw & for_iq_cw::UNDEFINED) != 0);
}
const char* yes_no(bool yes) { return yes ? "YES" : "NO"; }

// Either bit is enough. Callers that must tell FORMATTED or BINARY apart test those first.
bool is_unformatted(const LUB* u) {
  return status(u, lub_status::UNFORMATTED) || mode(u, lub_mode::COMPAT_UNFORMATTED);
}

// ---- Access and form ---------------------------------------------------------

const char* access_text(const for_inquire_subject& s) {
  if (situation(s) != subject::kConnected) return unknown_cw(s);
  const LUB* u = s.lub;
  if (status(u, lub_status::SEQUENTIAL)) return "SEQUENTIAL";
  if (status(u, lub_status::DIRECT)) return "DIRECT";
  if (status(u, lub_status::KEYED)) return "KEYED";
  // A connected unit with none of the three access bits chooses the wording by its own mode, not
  // by the control word.
  return unknown(mode(u, lub_mode::STANDARD_LAYOUT));
}

const char* form_text(const for_inquire_subject& s) {
  if (situation(s) != subject::kConnected) return unknown_cw(s);
  const LUB* u = s.lub;
  if (status(u, lub_status::FORMATTED)) return "FORMATTED";
  // Tested before the unformatted bits, so a unit that carries both is reported as BINARY.
  if (mode(u, lub_mode::BINARY)) return "BINARY";
  if (is_unformatted(u)) return "UNFORMATTED";
  return unknown(mode(u, lub_mode::STANDARD_LAYOUT));
}

// DIRECT, KEYED, SEQUENTIAL, FORMATTED, UNFORMATTED and BINARY: can the
// file be connected so?
const char* can_be_text(const for_inquire_subject& s, std::uint8_t keyword) {
  const subject w = situation(s);
  // Only a missing unit ends here. An unconnected one goes on, because DEFINE FILE sets DIRECT,
  // UNFORMATTED and DEFINED before any connection: such a unit answers DIRECT=YES, KEYED=NO,
  // FORMATTED=NO and UNFORMATTED=YES, but SEQUENTIAL=UNKNOWN.
  if (w == subject::kNoUnit) return "UNKNOWN";
  const LUB* u = s.lub;
  const bool c = w == subject::kConnected;
  switch (keyword) {
    case FOR_IQ_DIRECT:
      if (status(u, lub_status::DIRECT)) return "YES";
      return c ? "NO" : "UNKNOWN";
    case FOR_IQ_KEYED:
      if (c) return yes_no(status(u, lub_status::KEYED));
      return status(u, lub_status::DEFINED) ? "NO" : "UNKNOWN";
    case FOR_IQ_SEQUENTIAL:
      if (!c) return "UNKNOWN";
      // In the compatibility mode a formatted direct unit counts as sequential too, although its
      // SEQUENTIAL bit is off.
      return yes_no(status(u, lub_status::SEQUENTIAL) ||
                    (mode(u, lub_mode::COMPAT) && status(u, lub_status::FORMATTED) &&
                     status(u, lub_status::DIRECT)));
    case FOR_IQ_FORMATTED:
      if (status(u, lub_status::FORMATTED)) return "YES";
      return is_unformatted(u) || mode(u, lub_mode::BINARY) ? "NO" : "UNKNOWN";
    case FOR_IQ_UNFORMATTED:
      if (status(u, lub_status::FORMATTED) || mode(u, lub_mode::BINARY)) return "NO";
      if (is_unformatted(u)) return "YES";
      // No form bit is set at this point; the compatibility mode then answers NO where others
      // leave it open.
      return mode(u, lub_mode::COMPAT) ? "NO" : "UNKNOWN";
    default:  // FOR_IQ_BINARY
      return c ? yes_no(mode(u, lub_mode::BINARY)) : "UNKNOWN";
  }
}

// ---- Record layout -----------------------------------------------------------

const char* blank_text(const for_inquire_subject& s) {
  // BLANK has a meaning for formatted units only, so a connected unformatted unit gets the same
  // answer as an unconnected one.
  if (situation(s) != subject::kConnected || !status(s.lub, lub_status::FORMATTED))
    return unknown_cw(s);
  return status(s.lub, lub_status::BLANK_NULL) ? "NULL" : "ZERO";
}

// Null for a carriage-control code outside the table.
const char* cc_text(const for_inquire_subject& s) {
  if (situation(s) == subject::kNoUnit)
    return unknown((s.cw & for_iq_cw::COMPAT) != 0);
  static constexpr const char* kCc[] = {nullptr, "FORTRAN", "LIST", "NONE"};
  const LUB* u = s.lub;
  // The unset code is handled before the table is used, and its wording follows the unit's mode;
  // without a unit the control word's COMPAT bit decides instead.
  if (u->cc == FOR_CC_UNSET) return unknown(mode(u, lub_mode::COMPAT));
  // The bound keeps a larger code from reading past the table. The null result makes
  // for__inquire_text return FOR_S_INVARGFOR and leave the caller's text and length as they were.
  return u->cc <= FOR_CC_NONE ? kCc[u->cc] : nullptr;
}

const char* org_text(const for_inquire_subject& s) {
  if (situation(s) == subject::kNoUnit) return "UNKNOWN";
  static constexpr const char* kOrg[] = {"UNKNOWN", "SEQUENTIAL", "RELATIVE", "INDEXED"};
  // No connection is needed: an unconnected unit reports whatever organization its field holds.
  // The table is indexed by the code, so its order must follow the FOR_ORG values.
  return s.lub->org <= FOR_ORG_INDEXED ? kOrg[s.lub->org] : nullptr;
}

const char* rectype_text(const for_inquire_subject& s) {
  if (situation(s) == subject::kNoUnit) return "UNKNOWN";
  static constexpr const char* kRt[] = {"UNKNOWN", "FIXED",  "VARIABLE",  "SEGMENTED",
                                        "VARIABLE", "STREAM", "STREAM_LF", "STREAM_CR"};
  // Indexed by record type code; codes 2 and 4 both read VARIABLE, so the repeated entry must stay
  // or the later names shift.
  return s.lub->rectype <= FOR_RT_STREAM_CR ? kRt[s.lub->rectype] : nullptr;
}

const char* convert_text(const for_inquire_subject& s) {
  if (situation(s) != subject::kConnected) return "UNKNOWN";
  const LUB* u = s.lub;
  // The conversion code counts only while this bit is set; otherwise the data is native whatever
  // the field holds.
  if (!mode(u, lub_mode::CONVERT_ACTIVE)) return "NATIVE";
  static constexpr const char* kKinds[] = {nullptr, "VAXG", "VAXD", "IBM", "CRAY", "FDX", "FGX"};
  // Byte order is decided by a mode bit and not by the table, so it has to be answered before the
  // lookup.
  if (u->convert == FOR_CONV_BYTE_ORDER)
    return mode(u, lub_mode::BIG_ENDIAN_DATA) ? "BIG_ENDIAN" : "LITTLE_ENDIAN";
  // A compile-time conversion kind that names no format.
  return u->convert <= FOR_CONV_FGX ? kKinds[u->convert] : "UNKNOWN";
}

// ---- Connection options ------------------------------------------------------

const char* action_text(const for_inquire_subject& s, const char* otherwise) {
  // ACTION and MODE share this function and differ only in the word for a unit that is not
  // connected: UNDEFINED for ACTION, UNKNOWN for MODE.
  if (situation(s) != subject::kConnected) return otherwise;
  if (status(s.lub, lub_status::READONLY)) return "READ";
  if (mode(s.lub, lub_mode::WRITE_ONLY)) return "WRITE";
  return "READWRITE";
}

// READ, WRITE and READWRITE: may the unit do it?
const char* may_text(const for_inquire_subject& s, std::uint8_t keyword) {
  if (situation(s) != subject::kConnected) return "UNKNOWN";
  const bool ro = status(s.lub, lub_status::READONLY);
  const bool wo = mode(s.lub, lub_mode::WRITE_ONLY);
  // Each direction is denied only by the opposite restriction: a READONLY unit answers READ=YES,
  // WRITE=NO and READWRITE=NO.
  if (keyword == FOR_IQ_READ) return yes_no(!wo);
  if (keyword == FOR_IQ_WRITE) return yes_no(!ro);
  return yes_no(!ro && !wo);
}

const char* delim_text(const for_inquire_subject& s) {
  if (situation(s) != subject::kConnected || !status(s.lub, lub_status::FORMATTED))
    return "UNDEFINED";
  // The field holds the delimiter character itself, with 0 for none.
  switch (s.lub->delim) {
    case 0: return "NONE";
    case '"': return "QUOTE";
    case '\'': return "APOSTROPHE";
    default: return "UNDEFINED";
  }
}

const char* position_text(const for_inquire_subject& s) {
  if (situation(s) != subject::kConnected || !status(s.lub, lub_status::SEQUENTIAL))
    return "UNDEFINED";
  const LUB* u = s.lub;
  // Must come before the record number tests, since recno does not tell the position while this
  // bit is set.
  if (mode(u, lub_mode::POSITION_UNKNOWN)) return "ASIS";
  // The bit pattern 0x80000000 in recno marks the end position. As a signed number it is negative,
  // so the comparison is made unsigned.
  if (static_cast<std::uint32_t>(u->recno) == 0x80000000u) return "APPEND";
  // Both 0 and 1 mean that no record has been passed yet; a unit at record 5, say, falls through
  // to UNDEFINED.
  if (u->recno == 0 || u->recno == 1) return "REWIND";
  return "UNDEFINED";
}

const char* share_text(const for_inquire_subject& s) {
  if (situation(s) != subject::kConnected) return "UNKNOWN";
  const LUB* u = s.lub;
  // The bits are tested in a fixed order, so if several are set the first one found gives the
  // answer.
  if (option(u, lub_option::SHARE_DENYNONE)) return "DENYNONE";
  if (option(u, lub_option::SHARE_DENYRD)) return "DENYRD";
  if (option(u, lub_option::SHARE_DENYRW)) return "DENYRW";
  if (option(u, lub_option::SHARE_DENYWR)) return "DENYWR";
  return "UNKNOWN";
}

const char* buffered_text(const for_inquire_subject& s) {
  switch (situation(s)) {
    case subject::kConnected: return yes_no(option(s.lub, lub_option::BUFFERED));
    case subject::kUnconnected: return "UNKNOWN";
    default: return "NO";
  }
}

// NAME: the unit's file name, or the resolved FILE name when no unit has
// the file. A negative unit, a DEFINED one and one without a name have none.
void name_text(const for_inquire_subject& s, const char** text, std::uint32_t* len) {
  // The compatibility bit changes the answer only when no connected unit is found; a connected
  // unit without a usable name gives an empty text in either mode.
  const bool compat = (s.cw & for_iq_cw::COMPAT) != 0;
  const char* t = "";
  switch (situation(s)) {
    case subject::kConnected: {
      const LUB* u = s.lub;
      if (u->unit >= 0 && !status(u, lub_status::DEFINED) && u->name != nullptr) t = u->name;
      break;
    }
    case subject::kUnconnected: t = compat ? "UNKNOWN" : ""; break;
    // The result points at the subject's own string or the unit's name, not at a copy, so it must
    // be used while they last. file_name must not be null here, because its length is taken below.
    default: t = compat ? "UNKNOWN" : s.file_name; break;
  }
  *text = t;
  *len = static_cast<std::uint32_t>(std::strlen(t));
}

const char* other_text(const for_inquire_subject& s, std::uint8_t keyword) {
  switch (keyword) {
    case FOR_IQ_ACCESS: return access_text(s);
    case FOR_IQ_BLANK: return blank_text(s);
    case FOR_IQ_CARRIAGECONTROL: return cc_text(s);
    case FOR_IQ_CONVERT: return convert_text(s);
    case FOR_IQ_FORM: return form_text(s);
    case FOR_IQ_ORGANIZATION: return org_text(s);
    case FOR_IQ_RECORDTYPE: return rectype_text(s);
    case FOR_IQ_ACTION: return action_text(s, "UNDEFINED");
    case FOR_IQ_MODE: return action_text(s, "UNKNOWN");
    case FOR_IQ_DELIM: return delim_text(s);
    case FOR_IQ_PAD:
      // Without a connection the answer is YES, not UNKNOWN as for most keywords here.
      return situation(s) == subject::kConnected ? yes_no(mode(s.lub, lub_mode::PAD_YES)) : "YES";
    case FOR_IQ_POSITION: return position_text(s);
    case FOR_IQ_READ: case FOR_IQ_WRITE: case FOR_IQ_READWRITE: return may_text(s, keyword);
    case FOR_IQ_SHARE: return share_text(s);
    case FOR_IQ_BUFFERED: return buffered_text(s);
    // Unlisted keywords end up in can_be_text, whose own default answers as for BINARY, so an
    // invalid keyword is not noticed here.
    default: return can_be_text(s, keyword);
  }
}

}  // namespace

// Sorts a keyword before its value is asked for. The text and number functions do not reject a
// keyword of the wrong kind, so a new keyword needs an entry here as well as a case there.
for_iq_kind for__inquire_kind(std::uint8_t keyword) {
  switch (keyword) {
    case FOR_IQ_FILE: case FOR_IQ_DEFAULTFILE:
      return for_iq_kind::kInput;
    case FOR_IQ_RECL: case FOR_IQ_EXIST: case FOR_IQ_NAMED: case FOR_IQ_NEXTREC:
    case FOR_IQ_NUMBER: case FOR_IQ_OPENED: case FOR_IQ_BLOCKSIZE: case FOR_IQ_IOFOCUS:
      return for_iq_kind::kNumber;
    case FOR_IQ_ACCESS: case FOR_IQ_BLANK: case FOR_IQ_CARRIAGECONTROL: case FOR_IQ_FORM:
    case FOR_IQ_ORGANIZATION: case FOR_IQ_RECORDTYPE: case FOR_IQ_DIRECT: case FOR_IQ_FORMATTED:
    case FOR_IQ_KEYED: case FOR_IQ_NAME: case FOR_IQ_SEQUENTIAL: case FOR_IQ_UNFORMATTED:
    case FOR_IQ_CONVERT: case FOR_IQ_ACTION: case FOR_IQ_DELIM: case FOR_IQ_PAD:
    case FOR_IQ_POSITION: case FOR_IQ_READ: case FOR_IQ_READWRITE: case FOR_IQ_WRITE:
    case FOR_IQ_MODE: case FOR_IQ_SHARE: case FOR_IQ_BINARY: case FOR_IQ_BUFFERED:
      return for_iq_kind::kText;
    default:
      return for_iq_kind::kInvalid;
  }
}

for_cond_t for__inquire_text(const for_inquire_subject& s, std::uint8_t keyword,
                             const char** text, std::uint32_t* len) {
  // NAME is kept apart because its text can come from the unit or the subject, while the others
  // pick fixed words.
  if (keyword == FOR_IQ_NAME) {
    name_text(s, text, len);
    return FOR_S_SUCCESS;
  }
  const char* t = other_text(s, keyword);
  if (t == nullptr) return FOR_S_INVARGFOR;
  *text = t;
  *len = static_cast<std::uint32_t>(std::strlen(t));
  return FOR_S_SUCCESS;
}

for_cond_t for__inquire_number(const for_inquire_subject& s, std::uint8_t keyword,
                               std::int64_t* value) {
  const subject w = situation(s);
  const LUB* u = s.lub;
  const bool c = w == subject::kConnected;
  // The value for true is 1 or -1 by the unit's option; without a unit it is -1.
  const std::int64_t yes = u != nullptr && option(u, lub_option::LOGICAL_ONE) ? 1 : -1;
  const bool undefined = (s.cw & for_iq_cw::UNDEFINED) != 0;
  switch (keyword) {
    case FOR_IQ_EXIST: *value = s.exist; break;
    case FOR_IQ_OPENED: *value = c ? yes : 0; break;
    case FOR_IQ_NAMED:
      // With no unit there is no option to consult, so the control word chooses between 1 and -1,
      // and the file counts as named if FILE was given.
      if (u == nullptr)
        *value = !s.file_given ? 0 : (s.cw & for_iq_cw::NAMED_ONE) ? 1 : -1;
      else
        *value = c && u->unit >= 0 && u->name != nullptr && !status(u, lub_status::SCRATCH) ? yes : 0;
      break;
    case FOR_IQ_NUMBER:
      // The control word's UNDEFINED bit turns the number into -1 for a missing or unconnected
      // unit; without it a missing unit gives 0 and an unconnected one its own number.
      if (u == nullptr) *value = undefined ? -1 : 0;
      else *value = c || !undefined ? u->unit : -1;
      break;
    // Needs no connection: after DEFINE FILE with 100 words this gives 200, the length in bytes.
    case FOR_IQ_RECL: *value = u != nullptr ? u->recl : 0; break;
    case FOR_IQ_NEXTREC: *value = u != nullptr && status(u, lub_status::DIRECT) ? u->recno : 0; break;
    case FOR_IQ_BLOCKSIZE: *value = c ? u->blocksize : 0; break;
    default:  // FOR_IQ_IOFOCUS
      // A connected unit gets an error and *value stays unset; otherwise the answer is 0.
      if (c) return FOR_S_IOFNONWIN;
      *value = 0;
      break;
  }
  return FOR_S_SUCCESS;
}
