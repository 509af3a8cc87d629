#pragma once
// The query wizard's texts.

namespace querywizard {

inline constexpr char WRN_SELECT_REP[] = "Morate izabrati jedan upit.";
inline constexpr char DEL_REP_CONF_FMT[] = "Da li ste sigurni da želite da izbrišete upit \"%s\"?";
inline constexpr char BAD_SQL_PARAM[] = "Greška u SQL-u!\r\nParametar \"%s\" ne može biti postavljen.";
inline constexpr char BAD_SQL_COMMAND[] = "Greška u SQL-u!\r\nNe možete koristiti \"%s\" komandu u \"%s\".";
inline constexpr char EXEC_ERR_FMT[] = "Nastala je greška pri izvršenju upita sa porukom:\r\n\"%s\"\r\nProverite SQL upita.";
inline constexpr char CHART_REST_CAPT[] = "Ostalo";
// A value that does not fit its parameter's type never reaches the query text.
inline constexpr char BAD_PARAM_VALUE[] = "Vrednost parametra \"%s\" nije ispravna.";
// Stored queries run with the rights of whoever runs them: changing them takes a right.
inline constexpr char NO_EDIT_RIGHT[] = "Nemate pravo da dodajete, menjate ili brišete sačuvane upite.";
inline constexpr char QUERY_PRIVILEGE_GROUP[] = "CustomReport";
inline constexpr char QUERY_PRIVILEGE_EDIT[] = "edit";

} // namespace querywizard
