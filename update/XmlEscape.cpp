#include "update/XmlEscape.h"

namespace zek {

namespace {

struct Entity {
    char character;
    const char* replacement;
};

constexpr Entity kEntities[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"},
};

const char* entityFor(char character) {
    for (const auto& entity : kEntities)
        if (entity.character == character) return entity.replacement;
    return nullptr;
}

}  // namespace

std::string xmlEscape(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char character : text) {
        const char* entity = entityFor(character);
        if (entity != nullptr)
            escaped += entity;
        else
            escaped += character;
    }
    return escaped;
}

}  // namespace zek
