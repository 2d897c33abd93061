// One SQL statement run through the host's SQL engine. Schema statements (ALTER, CREATE, DROP)
// are kept back and run at the host's next idle time.
#pragma once

#include <vector>

#include "fmx/FMXValues.h"

class KSSQLCommand {
public:
    KSSQLCommand(const fmx::Text& statement, const fmx::Text& database);

    void set_column_separator(const fmx::Text& separator);
    void set_row_separator(const fmx::Text& separator);
    bool is_ddl_command() const;

    // Runs the statement (or queues a copy of a schema statement); the code goes to the last error.
    void execute(const fmx::ExprEnv& environment, const fmx::DataVect& parameters, bool textResult);
    // The idle-time run of a queued statement.
    void execute();

    fmx::TextUniquePtr get_text_result();
    fmx::DataUniquePtr get_data_result() const;
    std::vector<char> get_vector_result() const;

private:
    void Run(const fmx::ExprEnv& environment, const fmx::DataVect& arguments, bool textResult);
    fmx::errcode RunContainerQuery(const fmx::ExprEnv& environment, const fmx::DataVect& arguments);

    fmx::TextUniquePtr mStatement;
    fmx::TextUniquePtr mDatabase;
    fmx::DataVectUniquePtr mParameters;  // the bound arguments of a queued statement
    fmx::DataUniquePtr mResult;
    fmx::uint16 mColumnSeparator = 9;
    fmx::uint16 mRowSeparator = 13;
    bool mDeferred = false;
};

void set_parametrs(const fmx::DataVect& parameters);

// Runs, in the order they came, the schema statements queued since the last idle time.
void RunPendingDDLCommands();
