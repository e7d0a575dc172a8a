#pragma once

// A transaction of one table (Table::BeginTransaction), apart from the table's header so that the
// table's inside (TableState.h) can hold one without the engine's whole surface. Its members are
// defined with the table's (Table.cpp).

#include "store/engine/EngineError.h"

namespace engine {

class Table;
struct TableState;

// An open transaction of one table; it must not outlive its table. Rolls back when it ends
// without Commit. After a rollback the table has no current row.
class [[nodiscard]] Transaction {
  public:
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&& other) = delete;
    Transaction(const Transaction&) = delete;
    ~Transaction();

    Status Commit();
    Status Rollback();

  private:
    friend class Table;
    explicit Transaction(TableState& state) : state_(&state) {}

    TableState* state_;
};

} // namespace engine
