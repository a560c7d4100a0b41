// Variable assignment items: name=value, name<op>=value and the multiple
// form a,b,c=1,2,3, recognised among the items that are no command.
#include "interpreter/loop_internal.h"

#include <vector>

namespace vamo_lang {
namespace loop {

namespace {

// The digit test applies to the first character only, so "x1" passes it and "1x" does not. Names
// may have up to 255 characters.
bool is_variable_name(const std::string &text) {
  if (text.empty() || text.size() > 255 || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text)
    if (!kovo::is_name_char(c)) return false;
  return true;
}

std::vector<std::string> split_commas(const std::string &text) {
  // Empty pieces are kept: "1,,3" gives "1", "" and "3", and an empty text gives one empty piece.
  // An empty name is then refused by is_variable_name.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// A name in messages: more than 80 characters shown as 75 and "(...)".
std::string shown_name(const std::string &name) {
  return name.size() > 80 ? name.substr(0, 75) + "(...)" : name;
}

} // namespace

// All checks on the form come before the first assignment, so a false result means that no
// variable was touched and the item can be treated as something else.
bool run_assignment(command_context &ctx) {
  const std::string &text = ctx.command_text;
  // The first equal sign splits the item, so "a=b=c" gives a the value "b=c".
  const std::size_t equal = text.find('=');
  if (equal == std::string::npos) return false;
  // The operator.
  char op = '=';
  // The doubled operators are tested first and stored as one character. In "a<<=2" the sign is at
  // 3, op becomes '<' and the name ends at 1; in "x+=1" op is '+' and the name is "x".
  std::size_t name_end = equal;
  if (equal >= 2 && ((text[equal - 1] == '<' && text[equal - 2] == '<') ||
                     (text[equal - 1] == '>' && text[equal - 2] == '>'))) {
    op = text[equal - 1];
    name_end = equal - 2;
  } else if (equal >= 1 && std::string("%&*+-./^|").find(text[equal - 1]) != std::string::npos) {
    op = text[equal - 1];
    name_end = equal - 1;
  }
  const std::string name_part = text.substr(0, name_end);
  const std::string value_part = text.substr(equal + 1);
  std::vector<std::string> variables, values;
  // Commas split the values only when the names have commas too: "a=1,2" gives a the text "1,2".
  if (name_part.find(',') == std::string::npos) {
    if (!is_variable_name(name_part)) return false;
    variables.push_back(name_part);
    values.push_back(value_part);
  } else {
    variables = split_commas(name_part);
    for (const std::string &v : variables)
      if (!is_variable_name(v)) return false;
    values = split_commas(value_part);
    // One value serves all the names, so "a,b=0" sets both to 0, while "a,b,c=1,2" is no
    // assignment.
    if (values.size() != variables.size() && values.size() != 1) return false;
  }

  vamo &interp = ctx.interp;
  const unsigned int *const counts = ctx.local_counts.data;
  const bool is_multiple = variables.size() > 1 || name_part.find(',') != std::string::npos;
  if (!is_multiple) {
    const std::string &name = variables[0];
    // The new value is read only for the log: a long value appended to
    // item after item is not copied each time.
    const char *const new_value = interp.assign_variable(name.c_str(), value_part.c_str(), op, counts);
    if (ctx.messages_on()) {
      // A leading underscore selects the word global in the message; the assignment itself gets
      // the full name.
      const char *const scope = name[0] == '_' ? "global" : "local";
      const std::string shown = shown_name(name), value = clip_text(value_part.c_str());
      if (op == '=')
        interp.print_message(ctx.images, "Set %s variable '%s=%s'.", scope, shown.c_str(),
                             value.c_str());
      else if (op == '<' || op == '>')
        interp.print_message(ctx.images, "Update %s variable '%s%c%c=%s'->'%s'.", scope,
                             shown.c_str(), op, op, value.c_str(), clip_text(new_value).c_str());
      else
        interp.print_message(ctx.images, "Update %s variable '%s%c=%s'->'%s'.", scope,
                             shown.c_str(), op, value.c_str(), clip_text(new_value).c_str());
    }
    return true;
  }
  std::string report;
  // Every variable is assigned whether or not messages are on. The report is cut to 1023
  // characters after each addition, so a long list cannot make it grow without bound.
  for (std::size_t k = 0; k < variables.size(); ++k) {
    const std::string &value = values.size() == 1 ? values[0] : values[k];
    const char *const new_value =
        interp.assign_variable(variables[k].c_str(), value.c_str(), op, counts);
    if (ctx.messages_on() && report.size() < 1024) {
      const std::string name = shown_name(variables[k]);
      if (op == '=') report += "'" + name + "=" + value + "', ";
      else if (op == '<' || op == '>')
        report += "'" + name + op + op + "=" + value + "'->'" + shown_name(new_value) + "', ";
      else report += "'" + name + op + "=" + value + "'->'" + shown_name(new_value) + "', ";
      if (report.size() > 1023) report.resize(1023);
    }
  }
  if (ctx.messages_on()) {
    // The trailing separator is tested for before removal, because a report that was cut may end
    // in the middle of an entry.
    if (report.size() >= 2 && !report.compare(report.size() - 2, 2, ", ")) report.resize(report.size() - 2);
    interp.print_message(ctx.images, "%s multiple variables %s.", op == '=' ? "Set" : "Update",
                         clip_text(report.c_str()).c_str());
  }
  return true;
}

} // namespace loop
} // namespace vamo_lang
