/*
 * Thin helpers over the SQLite C API that wrap statements in an owning Requete and bracket writes
 * in a Transaction. Failures become French sentences meant for the user. preparer and executer
 * both report through erreur_sqlite, which reads the connection's latest error code. It must
 * therefore run right after the failing call, before another call on the same connection replaces
 * that code.
 */
#include "sqlite_outils.h"

namespace zephal::stockage {

std::string erreur_sqlite(sqlite3* base, std::string_view action) {
  // No handle, for example when a connection could not be allocated, gives a generic message.
  const int code = base != nullptr ? sqlite3_extended_errcode(base) : SQLITE_ERROR;
  std::string cause;
  // Masking keeps the primary code, so an extended code such as a BUSY variant lands in the BUSY
  // case.
  switch (code & 0xff) {
    case SQLITE_FULL:
      cause = "le disque est plein";
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      cause = "le dossier n'est pas accessible en écriture";
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      cause = "le fichier est occupé par un autre programme";
      break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      cause = "le fichier est endommagé";
      break;
    default:
      cause = base != nullptr ? sqlite3_errmsg(base) : "erreur inconnue";
  }
  return std::string(action) + " : " + cause + ".";
}

std::expected<Requete, std::string> preparer(sqlite3* base, std::string_view sql) {
  sqlite3_stmt* requete = nullptr;
  // The explicit length means sql need not be null-terminated.
  if (sqlite3_prepare_v2(base, sql.data(), static_cast<int>(sql.size()), &requete, nullptr) != SQLITE_OK) {
    return std::unexpected(erreur_sqlite(base, "Copie durable illisible"));
  }
  return Requete(requete);
}

std::expected<void, std::string> executer(sqlite3* base, const char* sql) {
  if (sqlite3_exec(base, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return std::unexpected(erreur_sqlite(base, "Copie durable non écrite"));
  }
  return {};
}

void lier_texte(sqlite3_stmt* requete, int position, std::string_view texte) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so texte may be destroyed right after binding.
  sqlite3_bind_text64(requete, position, texte.data(), texte.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string colonne_texte(sqlite3_stmt* requete, int colonne) {
  // Text is fetched before its byte count, and a NULL column gives an empty string, so NULL and ''
  // read the same.
  const auto* octets = reinterpret_cast<const char*>(sqlite3_column_text(requete, colonne));
  return octets != nullptr ? std::string(octets, static_cast<std::size_t>(sqlite3_column_bytes(requete, colonne)))
                           : std::string();
}

std::expected<void, std::string> Transaction::commencer() {
  // IMMEDIATE takes the write lock now: a second process waits (busy timeout)
  // instead of failing half-way.
  auto debut = executer(base_, "BEGIN IMMEDIATE");
  // Marked open only on success, so the destructor never rolls back a transaction that did not
  // begin.
  if (debut) ouverte_ = true;
  return debut;
}

std::expected<void, std::string> Transaction::valider() {
  auto fin = executer(base_, "COMMIT");
  // A failed COMMIT leaves ouverte_ set, so the destructor rolls back.
  if (fin) ouverte_ = false;
  return fin;
}

}  // namespace zephal::stockage
