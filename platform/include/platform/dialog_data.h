#pragma once
// The data a dialog exchanges with its caller: an ordered list of references to the caller's
// own variables, one per data-carrying control, in the controls' insertion order. An input line
// takes a text field, a check-box cluster a word field; other controls take nothing.
//
// Loading (setData) and storing (getData) each walk the fields from the first; a Dialog rewinds
// the record itself before either walk, so a caller never has to. A control that asks for a kind
// the next field does not have gets nothing, the walk stays where it is, and mismatch() reports
// it: a dialog built against another record is a programming fault that tests can catch.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class DataRecord {
public:
    struct TextField {
        std::string* value = nullptr;
        std::size_t maxLength = 0;  // bytes the field holds; longer texts are cut on storing
    };

    DataRecord() = default;
    DataRecord(const DataRecord&) = delete;
    DataRecord& operator=(const DataRecord&) = delete;

    // Builders, in the order of the controls that take the fields.
    DataRecord& text(std::string& value, std::size_t maxLength);
    DataRecord& word(std::uint16_t& value);

    // Consumers, for controls.
    const TextField* nextText();
    std::uint16_t* nextWord();

    void rewind() { next_ = 0; }
    std::size_t size() const { return fields_.size(); }
    bool atEnd() const { return next_ >= fields_.size(); }
    bool mismatch() const { return mismatch_; }

private:
    struct Field {
        TextField text;
        std::uint16_t* word = nullptr;
    };
    std::vector<Field> fields_;
    std::size_t next_ = 0;
    bool mismatch_ = false;
};

}  // namespace platform
