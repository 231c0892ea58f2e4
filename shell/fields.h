// Named fields: a record's members listed by name, so that the tools that show the game (the
// state dump) follow its records without copies of their own. Each record's owner keeps its
// list beside the record and checks that the list covers it.
#pragma once

#include <stdint.h>

template <typename Record>
struct NamedField {
    const char* name;
    int32_t Record::*member;
};
