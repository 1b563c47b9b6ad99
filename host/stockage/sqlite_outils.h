#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

// Small owners of SQLite handles, so that every path closes what it opened.
namespace zephal::stockage {

struct FermerBase {
  void operator()(sqlite3* base) const noexcept { sqlite3_close_v2(base); }
};
using Base = std::unique_ptr<sqlite3, FermerBase>;

struct FinaliserRequete {
  void operator()(sqlite3_stmt* requete) const noexcept { sqlite3_finalize(requete); }
};
using Requete = std::unique_ptr<sqlite3_stmt, FinaliserRequete>;

// SQLite's own message, prefixed by what we were doing, in French.
std::string erreur_sqlite(sqlite3* base, std::string_view action);

std::expected<Requete, std::string> preparer(sqlite3* base, std::string_view sql);
std::expected<void, std::string> executer(sqlite3* base, const char* sql);

void lier_texte(sqlite3_stmt* requete, int position, std::string_view texte);
std::string colonne_texte(sqlite3_stmt* requete, int colonne);

// Rolls the transaction back unless it was committed (any early return).
class Transaction {
 public:
  explicit Transaction(sqlite3* base) : base_(base) {}
  ~Transaction() {
    if (ouverte_) sqlite3_exec(base_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  std::expected<void, std::string> commencer();
  std::expected<void, std::string> valider();

 private:
  sqlite3* base_;
  bool ouverte_ = false;
};

}  // namespace zephal::stockage
