// mars-table: the physical ephemeris of Mars as a table. See table_program.hpp.
#include "table/table_program.hpp"

int main(int argc, char** argv) { return mars::table::run_table(argc, argv); }
