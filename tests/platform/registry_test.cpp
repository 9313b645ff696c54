// The list behind the engine's live lists: order kept through any leaving, a walk
// that sees the list as it began, and places kept right through compaction.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/Registry.h"

using namespace Tavrik::Engine;

namespace {

struct Item {
    std::string name;
    size_t slot = kNoSlot;
};
size_t& SlotOf(Item& i) {
    return i.slot;
}
using List = Registry<Item*, PointerSlot<Item, &SlotOf>>;

std::string Names(List& l) {
    std::string out;
    l.ForEach([&](Item* i) { out += i->name; });
    return out;
}

}  // namespace

TEST_CASE("a walk visits the list as it began while items leave and join, places stay true") {
    // Items leave and join from inside a walk: one that left before its turn is
    // skipped, newcomers wait for the next walk, and the half-gaps compaction the
    // leaving triggers waits for the walk's end (done mid-walk it would shift the
    // items not yet visited under the walk and skip them).
    std::vector<Item> items(8);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].name = std::string(1, static_cast<char>('a' + i));
    Item late{"z"};
    List l;
    for (Item& i : items)
        l.Join(&i);
    std::string seen;
    l.ForEach([&](Item* i) {
        seen += i->name;
        if (i->name == "b")
            for (char c : std::string("acdeg"))  // five of eight: past half
                l.Leave(&items[static_cast<size_t>(c - 'a')]);
        if (i->name == "f") l.Join(&late);
    });
    CHECK(seen == "abfh");
    CHECK(l.Gaps() == 0);  // closed up once the walk ended
    CHECK(Names(l) == "bfhz");
    // Every item knows its place: leaving by place removes exactly it.
    for (Item* i : l.Items())
        CHECK(l.Items()[i->slot] == i);
    CHECK(l.Leave(&items[5]));
    CHECK_FALSE(l.Leave(&items[5]));  // gone already
    CHECK_FALSE(l.Leave(&items[0]));  // left long ago
    CHECK(Names(l) == "bhz");
    CHECK(l.Count() == 3);
}

TEST_CASE("a list that keeps its places compacts only when asked, reporting every move") {
    std::vector<Item> items(6);
    List l(false);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].name = std::to_string(i);
        l.Join(&items[i]);
    }
    for (size_t i : {0u, 1u, 2u, 4u})
        l.Leave(&items[i]);
    CHECK(l.Size() == 6);  // still the old places: an owner's indexes into it hold
    CHECK(items[5].slot == 5);
    std::vector<std::pair<size_t, size_t>> moves;
    l.Compact([&](size_t from, size_t to) { moves.emplace_back(from, to); });
    CHECK(moves == std::vector<std::pair<size_t, size_t>>{{3, 0}, {5, 1}});
    CHECK(items[3].slot == 0);
    CHECK(items[5].slot == 1);
    CHECK(items[0].slot == kNoSlot);
}
