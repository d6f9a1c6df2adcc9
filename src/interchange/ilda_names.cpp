#include "interchange/ilda_names.h"

std::vector<IldaNames>& ShowIldaNames()
{
    static std::vector<IldaNames> names;
    return names;
}
