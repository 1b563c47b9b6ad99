// Build tool: prints the command table's contract as one JSON document, which a
// front-end test compares with the typed command map of the front end.
#include <iostream>

#include "commands.h"

int main() {
  std::cout << zephal::contrat_commandes().dump(2) << std::endl;
  return 0;
}
