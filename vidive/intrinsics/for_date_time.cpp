// DATE, TIME, IDATE/JDATE/KDATE and DATE_AND_TIME (module for_date_time).
// Every entry reads the clock once and builds its texts from that one
// moment; no entry reports an error.
#include "for_date_time.h"
#include "for_entries.h"

#include <cstring>

namespace {

constexpr char kMonths[12][4] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Two decimal digits of v (0 to 99); out of range values are taken modulo
// 100 so that a text never grows.
void put2(char* out, std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v < 0 ? -v : v) % 100u;
  out[0] = static_cast<char>('0' + u / 10u);
  out[1] = static_cast<char>('0' + u % 10u);
}

void put_digits(char* out, std::int32_t v, int count) {
  std::uint32_t u = static_cast<std::uint32_t>(v < 0 ? -v : v);
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + u % 10u);
    u /= 10u;
  }
}

// Stores a fixed text into a character variable of length len: the first
// len characters when it is shorter than the text, otherwise the text
// followed by blanks.
void store_padded(char* buf, std::int32_t len, const char* text, std::int32_t text_len) {
  if (buf == nullptr || len <= 0) return;
  if (len <= text_len) {
    std::memcpy(buf, text, static_cast<std::size_t>(len));
    return;
  }
  std::memcpy(buf, text, static_cast<std::size_t>(text_len));
  std::memset(buf + text_len, ' ', static_cast<std::size_t>(len - text_len));
}

// Stores a fixed text into a DATE_AND_TIME argument: exactly the text, the
// rest of a longer variable unchanged; a shorter variable takes the first
// len characters.
void store_fixed(char* buf, std::int32_t len, const char* text, std::int32_t text_len) {
  if (buf == nullptr || len <= 0) return;
  std::memcpy(buf, text, static_cast<std::size_t>(len < text_len ? len : text_len));
}

plat::CivilTime local_civil_now() {
  plat::CivilTime local;
  plat::local_time(for__epoch_clock().seconds, &local);
  return local;
}

template <typename T>
void store_values(void* values, const std::int32_t (&v)[8]) {
  T* out = static_cast<T*>(values);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<T>(v[i]);
}

}  // namespace

plat::WallTime for__epoch_clock() { return plat::wall_clock(); }

void for__date_text(const plat::CivilTime& local, char out[9]) {
  const std::int32_t m = local.month >= 1 && local.month <= 12 ? local.month - 1 : 0;
  put2(out, local.day);
  out[2] = '-';
  std::memcpy(out + 3, kMonths[m], 3);
  out[6] = '-';
  put2(out + 7, local.year % 100);
}

void for__time_text(const plat::CivilTime& local, char out[8]) {
  put2(out, local.hour);
  out[2] = ':';
  put2(out + 3, local.minute);
  out[5] = ':';
  put2(out + 6, local.second);
}

std::int32_t for__zone_offset(const plat::CivilTime& local, const plat::CivilTime& utc) {
  std::int32_t days = local.day_of_year - utc.day_of_year;
  // Across a year boundary the days of the year differ by about a year;
  // the two moments are never more than a day apart.
  if (days > 1) days = -1;
  if (days < -1) days = 1;
  return ((days * 24) + local.hour - utc.hour) * 60 + local.minute - utc.minute;
}

void for__date_and_time_at(plat::WallTime now, char* date, std::int32_t date_len, char* time,
                           std::int32_t time_len, char* zone, std::int32_t zone_len, void* values,
                           std::int32_t kind) {
  plat::CivilTime local;
  plat::CivilTime utc;
  plat::local_time(now.seconds, &local);
  plat::universal_time(now.seconds, &utc);
  const std::int32_t ms = now.nanoseconds / 1000000;
  char text[10];
  if (date != nullptr) {
    put_digits(text, local.year, 4);
    put2(text + 4, local.month);
    put2(text + 6, local.day);
    store_fixed(date, date_len, text, 8);
  }
  if (time != nullptr) {
    put2(text, local.hour);
    put2(text + 2, local.minute);
    put2(text + 4, local.second);
    text[6] = '.';
    put_digits(text + 7, ms, 3);
    store_fixed(time, time_len, text, 10);
  }
  if (zone == nullptr && values == nullptr) return;
  const std::int32_t offset = for__zone_offset(local, utc);
  if (zone != nullptr) {
    const std::int32_t mag = offset < 0 ? -offset : offset;
    text[0] = offset > 0 ? '+' : '-';
    put2(text + 1, mag / 60);
    put2(text + 3, mag % 60);
    store_fixed(zone, zone_len, text, 5);
  }
  if (values == nullptr) return;
  const std::int32_t v[8] = {local.year, local.month,  local.day,    offset,
                             local.hour, local.minute, local.second, ms};
  if (kind == 2) store_values<std::int16_t>(values, v);
  if (kind == 4) store_values<std::int32_t>(values, v);
  if (kind == 8) store_values<std::int64_t>(values, v);
}

FOR_EXPORT void for_date(char* buf, std::int32_t len) {
  char text[9];
  for__date_text(local_civil_now(), text);
  store_padded(buf, len, text, 9);
}

FOR_EXPORT void for_date_numeric(void* buf, std::int32_t) {
  if (buf == nullptr) return;
  for__date_text(local_civil_now(), static_cast<char*>(buf));
}

FOR_EXPORT void for_time(char* buf, std::int32_t len) {
  char text[8];
  for__time_text(local_civil_now(), text);
  store_padded(buf, len, text, 8);
}

FOR_EXPORT void for_time_numeric(void* buf, std::int32_t) {
  if (buf == nullptr) return;
  for__time_text(local_civil_now(), static_cast<char*>(buf));
}

FOR_EXPORT void for_idate(std::int16_t* m, std::int16_t* d, std::int16_t* y) {
  const plat::CivilTime local = local_civil_now();
  *m = static_cast<std::int16_t>(local.month);
  *d = static_cast<std::int16_t>(local.day);
  *y = static_cast<std::int16_t>(local.year % 100);
}

FOR_EXPORT void for_jdate(std::int32_t* m, std::int32_t* d, std::int32_t* y) {
  const plat::CivilTime local = local_civil_now();
  *m = local.month;
  *d = local.day;
  *y = local.year % 100;
}

FOR_EXPORT void for_kdate(std::int64_t* m, std::int64_t* d, std::int64_t* y) {
  const plat::CivilTime local = local_civil_now();
  *m = local.month;
  *d = local.day;
  *y = local.year % 100;
}

FOR_EXPORT void for_date_and_time(char* date, std::int32_t date_len, char* time,
                                  std::int32_t time_len, char* zone, std::int32_t zone_len,
                                  void* values, std::int32_t kind) {
  for__date_and_time_at(for__epoch_clock(), date, date_len, time, time_len, zone, zone_len, values,
                        kind);
}
