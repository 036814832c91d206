/*
 * Steps through argv, starting after the program name, and splits "--name=value" at the first
 * equals sign.
 */
#include "sim/common/option_cursor.h"

namespace sim {

bool OptionCursor::next()
{
    if (++index_ >= argc_)
        return false;
    typed_ = name_ = argv_[index_];
    value_.clear();
    inline_ = false;
    size_t equals = typed_.find('=');
    // An argument without the leading "--" is never split: "-a=b" stays whole as the name.
    if (typed_.rfind("--", 0) == 0 && equals != std::string::npos) {
        name_ = typed_.substr(0, equals);
        value_ = typed_.substr(equals + 1);
        inline_ = true;
    }
    return true;
}

bool OptionCursor::takeValue(std::string& error)
{
    if (inline_)
        return true;
    if (index_ + 1 >= argc_) {
        error = name_ + " needs a value";
        return false;
    }
    // Moving the index on keeps next() from reading the value as an option.
    value_ = argv_[++index_];
    return true;
}

} // namespace sim
