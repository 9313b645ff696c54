// The numbers of the game scene's templates and pooled effects, read from
// assets/levels/templates.json and assets/levels/pool.json.
#include <nlohmann/json.hpp>

#include "game-flow/EffectKeys.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "scenes/GameContent.h"

namespace Tavrik {

namespace {

// Reads values into the numbers, noting the path of every value it refuses.
struct Reader {
    // Paths such as "road.width", in the order met. A refused value is never written, so its field
    // keeps what it held before.
    std::vector<std::string> refused;

    // Null means the key is absent, which the readers below pass over silently. Anything but an
    // object counts as having no keys: "road": 5 changes nothing and is not reported. The pointer
    // looks into j, so it is good only while j stays unchanged.
    const nlohmann::json* At(const nlohmann::json& j, const char* key) {
        if (!j.is_object()) return nullptr;
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    // Takes whole numbers only, so 12.0 is refused; lo and hi are themselves allowed. The range is
    // checked before the narrowing to int, where a huge number could otherwise turn into one that
    // fits.
    void Int(const nlohmann::json& j, const char* key, int& out, int lo, int hi,
             const std::string& where) {
        const nlohmann::json* v = At(j, key);
        if (!v) return;
        if (v->is_number_integer() && v->get<long long>() >= lo && v->get<long long>() <= hi)
            out = static_cast<int>(v->get<long long>());
        else
            refused.push_back(where + key);
    }
    // Whole numbers pass here too. The comparison is made in double, before the value is narrowed.
    void Float(const nlohmann::json& j, const char* key, float& out, float lo, float hi,
               const std::string& where) {
        const nlohmann::json* v = At(j, key);
        if (!v) return;
        if (v->is_number() && v->get<double>() >= lo && v->get<double>() <= hi)
            out = static_cast<float>(v->get<double>());
        else
            refused.push_back(where + key);
    }
    void Bool(const nlohmann::json& j, const char* key, bool& out, const std::string& where) {
        const nlohmann::json* v = At(j, key);
        if (!v) return;
        if (v->is_boolean())
            out = v->get<bool>();
        else
            refused.push_back(where + key);
    }
    // An empty text is refused, so a name cannot be blanked from the file.
    void Text(const nlohmann::json& j, const char* key, std::string& out,
              const std::string& where) {
        const nlohmann::json* v = At(j, key);
        if (!v) return;
        if (v->is_string() && !v->get<std::string>().empty())
            out = v->get<std::string>();
        else
            refused.push_back(where + key);
    }
    // Without a fourth channel the alpha is 255. Channels gather in ch first, so one bad value
    // refuses the whole colour: [255, 140, 30] is taken as opaque, [255, 140, 300] leaves out as
    // it was.
    void Colour(const nlohmann::json& j, const char* key, Color32& out, const std::string& where) {
        const nlohmann::json* v = At(j, key);
        if (!v) return;
        bool ok = v->is_array() && (v->size() == 3 || v->size() == 4);
        std::uint8_t ch[4] = {255, 255, 255, 255};
        // ok is false from the start for a wrong length, which keeps i inside the four places of
        // ch.
        for (size_t i = 0; ok && i < v->size(); ++i) {
            const nlohmann::json& c = (*v)[i];
            ok = c.is_number_integer() && c.get<long long>() >= 0 && c.get<long long>() <= 255;
            if (ok) ch[i] = static_cast<std::uint8_t>(c.get<long long>());
        }
        if (ok)
            out = {ch[0], ch[1], ch[2], ch[3]};
        else
            refused.push_back(where + key);
    }
    // All three must be above 0 and at most 50, or the whole size is refused.
    void Size(const nlohmann::json& j, const char* key, Engine::Vec3& out,
              const std::string& where) {
        const nlohmann::json* v = At(j, key);
        if (!v) return;
        bool ok = v->is_array() && v->size() == 3;
        float f[3] = {0, 0, 0};
        for (size_t i = 0; ok && i < 3; ++i) {
            ok = (*v)[i].is_number() && (*v)[i].get<double>() > 0 && (*v)[i].get<double>() <= 50;
            if (ok) f[i] = static_cast<float>((*v)[i].get<double>());
        }
        if (ok)
            out = {f[0], f[1], f[2]};
        else
            refused.push_back(where + key);
    }
    // One log line names all the refused paths of a file, joined by commas; with none it stays
    // quiet.
    void Report(const std::string& path) {
        if (refused.empty()) return;
        std::string names;
        for (const std::string& r : refused)
            names += (names.empty() ? "" : ", ") + r;
        Engine::Log("Template numbers: " + path + ": kept the built-in value of " + names);
    }
};

bool ReadFile(const std::string& path, nlohmann::json& j) {
    return Engine::DataFolder::ReadJsonObject(path, j, "Template numbers",
                                              "using the built-in values");
}

// The values that stand wherever a file is silent or refused. Collectibles and obstacles must not
// be empty here, since LoadTemplateNumbers falls back on their last entry.
TemplateNumbers Defaults() {
    TemplateNumbers n;
    n.collectibles = {{"Collectible_Sky", 1, 0.55f, {40, 186, 255, 255}},
                      {"Collectible_Lime", 2, 0.65f, {120, 214, 56, 255}},
                      {"Collectible_Gold", 3, 0.78f, {255, 196, 36, 255}}};
    n.obstacles = {{"Obstacle_Hurdle", "GroundLevel", 2, {2.5f, 0.7f, 0.5f}, {236, 66, 72, 255}},
                   {"Obstacle_Bar", "UpperLevel", 4, {2.7f, 0.45f, 0.45f}, {255, 140, 30, 255}},
                   {"Obstacle_Crusher", "Side", 3, {1.7f, 1.9f, 1.3f}, {150, 70, 210, 255}}};
    // One entry per layer key, so each has numbers even when the pool file does not list it.
    for (const char* l : EffectKeys::kAll) {
        EffectNumbers e;
        e.layer = l;
        n.effects.push_back(e);
    }
    return n;
}

}  // namespace

// Starts from the defaults and lays the two files over them. Each is read on its own, so if one
// fails the other still counts.
TemplateNumbers LoadTemplateNumbers(const std::string& templatesPath, const std::string& poolPath) {
    TemplateNumbers n = Defaults();
    nlohmann::json j;
    if (ReadFile(templatesPath, j)) {
        Reader r;
        if (const nlohmann::json* road = r.At(j, "road")) {
            // Six points is the least that fits the left bonus road, which rejoins at point 5;
            // BuildRoads leaves out a road whose exit is past the last point.
            r.Int(*road, "points", n.roadPoints, 6, 40, "road.");
            r.Float(*road, "width", n.roadWidth, 4, 30, "road.");
            r.Colour(*road, "color", n.roadColor, "road.");
            r.Colour(*road, "curbColor", n.curbColor, "road.");
            r.Colour(*road, "markingColor", n.markingColor, "road.");
            r.Colour(*road, "bonusColor", n.bonusRoadColor, "road.");
        }
        if (const nlohmann::json* c = r.At(j, "character")) {
            r.Colour(*c, "color", n.characterColor, "character.");
            r.Float(*c, "scaleMin", n.characterScaleMin, 0.05f, 10, "character.");
            r.Float(*c, "scaleMax", n.characterScaleMax, 0.05f, 10, "character.");
            r.Float(*c, "dragMultiplier", n.dragMultiplier, 0.0001f, 1, "character.");
            r.Float(*c, "dragDampening", n.dragDampening, 1, 1000, "character.");
            r.Float(*c, "followSpeed", n.followSpeed, 1, 200, "character.");
            r.Float(*c, "bonusRoadSpeed", n.bonusRoadSpeed, 1, 400, "character.");
            r.Float(*c, "speedUpDuration", n.speedUpDuration, 0, 60, "character.");
        }
        // A list here replaces the built-in one, so its length sets the count. Fields an item
        // leaves out come from the built-in item at the same index, or from the last one:
        // collectibles[4] without a color gets that of Collectible_Gold.
        if (const nlohmann::json* list = r.At(j, "collectibles");
            list && list->is_array() && !list->empty()) {
            std::vector<CollectibleNumbers> out;
            for (size_t i = 0; i < list->size(); ++i) {
                CollectibleNumbers c =
                    i < n.collectibles.size() ? n.collectibles[i] : n.collectibles.back();
                std::string where = "collectibles[" + std::to_string(i) + "].";
                r.Text((*list)[i], "name", c.name, where);
                r.Int((*list)[i], "level", c.level, 0, 1000000, where);
                r.Float((*list)[i], "scale", c.scale, 0.1f, 5, where);
                r.Colour((*list)[i], "color", c.color, where);
                out.push_back(c);
            }
            // Stored only after the loop, since the loop still reads the built-in items.
            n.collectibles = out;
        }
        if (const nlohmann::json* list = r.At(j, "obstacles");
            list && list->is_array() && list->size() >= 2) {
            std::vector<ObstacleNumbers> out;
            for (size_t i = 0; i < list->size(); ++i) {
                ObstacleNumbers o = i < n.obstacles.size() ? n.obstacles[i] : n.obstacles.back();
                std::string where = "obstacles[" + std::to_string(i) + "].";
                r.Text((*list)[i], "name", o.name, where);
                // Read into a copy, so an unknown name is caught before it reaches o.type. A type
                // that is not text is reported by Text and leaves the copy at the built-in name,
                // which passes the test, so the path is listed once.
                std::string type = o.type;
                r.Text((*list)[i], "type", type, where);
                if (type == "None" || type == "GroundLevel" || type == "UpperLevel" ||
                    type == "Side")
                    o.type = type;
                else
                    r.refused.push_back(where + "type");
                r.Int((*list)[i], "damage", o.damage, 0, 1000000, where);
                r.Size((*list)[i], "size", o.size, where);
                r.Colour((*list)[i], "color", o.color, where);
                out.push_back(o);
            }
            n.obstacles = out;
        } else if (r.At(j, "obstacles")) {
            // A value that is no array or has fewer than two items is refused whole, and the
            // built-in three stay. A missing one is not reported.
            r.refused.push_back("obstacles (at least two are needed)");
        }
        if (const nlohmann::json* rv = r.At(j, "rival")) {
            r.Colour(*rv, "color", n.rivalColor, "rival.");
            r.Float(*rv, "speed", n.rivalSpeed, 0, 100, "rival.");
        }
        if (const nlohmann::json* rp = r.At(j, "ramp"))
            r.Colour(*rp, "color", n.rampColor, "ramp.");
        if (const nlohmann::json* pd = r.At(j, "pad")) r.Colour(*pd, "color", n.padColor, "pad.");
        if (const nlohmann::json* f = r.At(j, "finish")) {
            r.Int(*f, "items", n.finishItems, 1, 9, "finish.");
            r.Colour(*f, "platformColor", n.finishPlatformColor, "finish.");
            r.Colour(*f, "gateColor", n.gateColor, "finish.");
            r.Colour(*f, "podiumColor", n.podiumColor, "finish.");
        }
        r.Report(templatesPath);
    }
    if (ReadFile(poolPath, j)) {
        Reader r;
        const nlohmann::json* list = r.At(j, "entries");
        if (list && list->is_array()) {
            for (size_t i = 0; i < list->size(); ++i) {
                const nlohmann::json& e = (*list)[i];
                std::string where = "entries[" + std::to_string(i) + "].";
                std::string layer;
                r.Text(e, "layer", layer, where);
                // Without a layer there is nothing to attach the numbers to, so the entry is
                // skipped.
                if (layer.empty()) continue;
                EffectNumbers* target = nullptr;
                // A known layer is updated in place, so a second entry for the same layer changes
                // only the fields it names.
                for (EffectNumbers& have : n.effects)
                    if (have.layer == layer) target = &have;
                if (!target) {
                    n.effects.push_back({});
                    // Taken after push_back, which may move the elements; the pointer is not kept
                    // beyond this entry.
                    target = &n.effects.back();
                    target->layer = layer;
                }
                std::string shape = target->shape;
                r.Text(e, "shape", shape, where);
                if (shape == "splash" || shape == "burst" || shape == "ring")
                    target->shape = shape;
                else
                    r.refused.push_back(where + "shape");
                r.Colour(e, "color", target->color, where);
                r.Float(e, "size", target->size, 0.1f, 20, where);
                r.Float(e, "seconds", target->seconds, 0.05f, 10, where);
                r.Int(e, "count", target->count, 0, 200, where);
                r.Bool(e, "expandable", target->expandable, where);
            }
        } else {
            // Unlike the sections above, a missing list is reported too, since At gives null for
            // it as well.
            r.refused.push_back("entries");
        }
        r.Report(poolPath);
    }
    return n;
}

}  // namespace Tavrik
