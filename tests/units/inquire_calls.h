// INQUIRE as compiled code calls it, for the tests of the statement: one
// INQUIRE that asks every specifier at once (texts into CHARACTER*300
// variables, values into INTEGER(4) ones) and returns the answers by name.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "for_inquire.h"
#include "support/items.h"

namespace zt {

struct InquireSpec {
  std::uint8_t kw;
  const char* name;
  bool text;
};

// Every result specifier except IOFOCUS (an error on a connected unit).
constexpr InquireSpec kInquireSpecs[] = {
    {FOR_IQ_ACCESS, "ACCESS", true},       {FOR_IQ_BLANK, "BLANK", true},
    {FOR_IQ_CARRIAGECONTROL, "CARRIAGECONTROL", true},
    {FOR_IQ_FORM, "FORM", true},           {FOR_IQ_ORGANIZATION, "ORGANIZATION", true},
    {FOR_IQ_RECL, "RECL", false},          {FOR_IQ_RECORDTYPE, "RECORDTYPE", true},
    {FOR_IQ_EXIST, "EXIST", false},        {FOR_IQ_NAMED, "NAMED", false},
    {FOR_IQ_NEXTREC, "NEXTREC", false},    {FOR_IQ_NUMBER, "NUMBER", false},
    {FOR_IQ_OPENED, "OPENED", false},      {FOR_IQ_DIRECT, "DIRECT", true},
    {FOR_IQ_FORMATTED, "FORMATTED", true}, {FOR_IQ_KEYED, "KEYED", true},
    {FOR_IQ_NAME, "NAME", true},           {FOR_IQ_SEQUENTIAL, "SEQUENTIAL", true},
    {FOR_IQ_UNFORMATTED, "UNFORMATTED", true},
    {FOR_IQ_BLOCKSIZE, "BLOCKSIZE", false}, {FOR_IQ_CONVERT, "CONVERT", true},
    {FOR_IQ_ACTION, "ACTION", true},       {FOR_IQ_DELIM, "DELIM", true},
    {FOR_IQ_PAD, "PAD", true},             {FOR_IQ_POSITION, "POSITION", true},
    {FOR_IQ_READ, "READ", true},           {FOR_IQ_READWRITE, "READWRITE", true},
    {FOR_IQ_WRITE, "WRITE", true},         {FOR_IQ_MODE, "MODE", true},
    {FOR_IQ_SHARE, "SHARE", true},         {FOR_IQ_BINARY, "BINARY", true},
    {FOR_IQ_BUFFERED, "BUFFERED", true},
};
constexpr int kInquireSpecCount = sizeof kInquireSpecs / sizeof kInquireSpecs[0];

struct InquireAll {
  std::int32_t status = 0;                    // what for_inquire returned
  std::map<std::string, std::string> answer;  // specifier -> text (trailing blanks cut) or value
};

// INQUIRE (UNIT=unit, ...) or, with unit -1, INQUIRE (FILE=file,
// DEFAULTFILE=defaultfile, ...); a null text leaves the specifier out.
inline InquireAll inquire_all(std::int32_t unit, std::uint32_t cw, const char* file = nullptr,
                              const char* defaultfile = nullptr) {
  static char texts[kInquireSpecCount][300];
  static std::int32_t values[kInquireSpecCount];
  Items it;
  if (file) it.chars(file, static_cast<std::uint32_t>(std::strlen(file))).keyword(FOR_IQ_FILE);
  if (defaultfile)
    it.chars(defaultfile, static_cast<std::uint32_t>(std::strlen(defaultfile)))
        .keyword(FOR_IQ_DEFAULTFILE);
  for (int i = 0; i < kInquireSpecCount; ++i) {
    std::memset(texts[i], '#', sizeof texts[i]);
    values[i] = 12345;
    if (kInquireSpecs[i].text)
      it.chars(texts[i], sizeof texts[i]).keyword(kInquireSpecs[i].kw);
    else
      it.ref(FOR_TYPE_INT4, &values[i]).keyword(kInquireSpecs[i].kw);
  }
  it.end();
  for_stmt_block blk{};
  InquireAll r;
  r.status = for_inquire(&blk, unit, cw, it.desc(), it.args());
  for (int i = 0; i < kInquireSpecCount; ++i) {
    std::string v;
    if (kInquireSpecs[i].text) {
      v.assign(texts[i], sizeof texts[i]);
      while (!v.empty() && v.back() == ' ') v.pop_back();
    } else {
      v = std::to_string(values[i]);
    }
    r.answer[kInquireSpecs[i].name] = v;
  }
  return r;
}

// The answers as lines "NAME=value" for a child to print and its parent
// to read back.
inline std::string answer_lines(const InquireAll& r) {
  std::string out = "status=" + std::to_string(r.status) + "\n";
  for (const auto& [k, v] : r.answer) out += k + "=" + v + "\n";
  return out;
}

inline std::map<std::string, std::string> parse_answer_lines(const std::string& text) {
  std::map<std::string, std::string> m;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    pos = end + 1;
  }
  return m;
}

}  // namespace zt
