/*
 * Chooses the database by the address's prefix and leaves the opening, and its errors, to
 * openPostgres or openSqlite.
 */
#include "board/Store.h"

#include <stdexcept>

namespace board {

std::unique_ptr<Store> openStore(const std::string& address) {
  if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0)
    return openPostgres(address);
  if (address.rfind("sqlite:", 0) == 0) return openSqlite(address.substr(7));
  // Without this, a mistyped scheme would quietly become a SQLite file name.
  if (address.find("://") != std::string::npos)
    throw std::runtime_error("unknown kind of database address: " + address);
  return openSqlite(address);
}

}  // namespace board
