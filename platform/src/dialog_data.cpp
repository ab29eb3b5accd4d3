/*
 * Holds pointers to the caller's variables in the order they were added and hands them out by
 * kind, so those variables must outlive the record.
 */
#include "platform/dialog_data.h"

namespace platform {

DataRecord& DataRecord::text(std::string& value, std::size_t maxLength) {
    Field f;
    f.text = {&value, maxLength};
    fields_.push_back(f);
    return *this;
}

DataRecord& DataRecord::word(std::uint16_t& value) {
    Field f;
    f.word = &value;
    fields_.push_back(f);
    return *this;
}

const DataRecord::TextField* DataRecord::nextText() {
    if (atEnd() || !fields_[next_].text.value) {
        // A field of the other kind is not skipped: next_ stays put.
        mismatch_ = true;
        return nullptr;
    }
    return &fields_[next_++].text;
}

std::uint16_t* DataRecord::nextWord() {
    if (atEnd() || !fields_[next_].word) {
        mismatch_ = true;
        return nullptr;
    }
    return fields_[next_++].word;
}

}  // namespace platform
