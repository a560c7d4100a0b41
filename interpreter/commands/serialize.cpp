// The serialize and unserialize commands: the selected images, with their
// names, packed into one image of bytes (one value per byte of the
// serialised buffer) in a chosen or automatic pixel type, compressed or
// not; and such buffers turned back into images and names.
#include <cstring>
#include <type_traits>

#include "interpreter/commands/forms.h"
#include "interpreter/commands/input.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {

// Packs a list of images into one image of bytes and unpacks such buffers again. Serialize
// collects the selected images, adds an image holding their names at the end, settles the pixel
// type, converts and stores the bytes as float values. Unserialize looks for the names image in
// that same last place, so the two must agree on it. Both keep the image list and the name list in
// step. The empty link_serialize_commands has external linkage, so a reference to it can pull this
// object file, with its registrar, out of a static library.
void link_serialize_commands() {}

namespace {

using namespace iocmd;

// The serialised buffer of a float list converted to T (values truncated
// toward zero for the integer types).
template<typename T> Kovo<unsigned char> serialize_as(const KovoList<float> &list, bool is_compressed) {
  // The list already holds floats, so this case needs no converted copy.
  if constexpr (std::is_same<T, float>::value) return list.get_serialize(is_compressed);
  else {
    // Made with the full number of entries at once. Empty images are skipped in the loop and leave
    // an empty slot, so positions stay the same.
    KovoList<T> converted(list.size);
    for (unsigned int k = 0; k < list.size; ++k)
      if (!list[k].is_empty()) Kovo<T>(list[k]).move_to(converted[k]);
    return converted.get_serialize(is_compressed);
  }
}

// Several spellings lead to the same type. A word not listed, "auto" included, ends up as float,
// so "auto" has to be resolved before the call.
Kovo<unsigned char> serialize_list(const KovoList<float> &list, const std::string &type, bool is_compressed) {
  if (type == "uchar" || type == "unsigned char") return serialize_as<unsigned char>(list, is_compressed);
  if (type == "char") return serialize_as<char>(list, is_compressed);
  if (type == "ushort" || type == "unsigned short") return serialize_as<unsigned short>(list, is_compressed);
  if (type == "short") return serialize_as<short>(list, is_compressed);
  if (type == "uint" || type == "unsigned int") return serialize_as<unsigned int>(list, is_compressed);
  if (type == "int") return serialize_as<int>(list, is_compressed);
  if (type == "uint64" || type == "unsigned int64") return serialize_as<kovo_library::kovo_uint64>(list, is_compressed);
  if (type == "int64") return serialize_as<kovo_library::kovo_int64>(list, is_compressed);
  if (type == "double") return serialize_as<double>(list, is_compressed);
  return serialize_as<float>(list, is_compressed);
}

bool is_datatype(const std::string &type) {
  static const char *const types[] = { "auto",          "uchar",  "unsigned char",  "char",  "ushort",
                                       "unsigned short", "short", "uint",           "unsigned int", "int",
                                       "uint64",        "unsigned int64", "int64", "float", "double" };
  for (const char *t : types)
    if (type == t) return true;
  return false;
}

unsigned int serialize_selected_count(const command_context &ctx) {
  return ctx.selection.is_empty() ? 0 : (unsigned int)ctx.selection.size();
}

command_result run_serialize(command_context &ctx) {
  vamo &interp = ctx.interp;
  std::string type = "auto";
  bool is_compressed = true, is_named = true;
  {
    // The argument is optional. It is consumed only if its form, the type word and both flags are
    // valid; otherwise it stays and the defaults apply.
    const std::string &argument = ctx.peek_argument();
    // datatype[,compressed[,named]]
    static const argument_forms::form forms[] = {
      { "%255[a-z ]%c", 1, 0 }, { "%255[a-z ],%u%c", 2, 0 }, { "%255[a-z ],%u,%u%c", 3, 0 },
    };
    char word[256] = { 0 };
    // Flags that are not written count as 1: "int,0" means uncompressed but still with names.
    unsigned int flag1 = 1, flag2 = 1;
    void *const targets[] = { word, &flag1, &flag2 };
    const bool matches = argument_forms::match_form(argument.c_str(), forms, targets) >= 0;
    if (matches && is_datatype(word) && flag1 <= 1 && flag2 <= 1) {
      type = word;
      is_compressed = flag1 == 1;
      is_named = flag2 == 1;
      ctx.consume_argument();
    }
  }
  const unsigned int n = serialize_selected_count(ctx);
  interp.print_message(ctx.images, "Serialize %simage%s as %s%scompressed buffer%s, with datatype '%s'.",
                       is_named ? "named " : "", ctx.selection_display.c_str(), n <= 1 ? "a " : "",
                       is_compressed ? "" : "un", n > 1 ? "s" : "", type.c_str());
  interp.images_changed = true;
  // The code below reads ctx.selection[0], which needs at least one selected image.
  if (!n) return command_result::next_item;

  KovoList<float> list(n);
  std::vector<std::string> names;
  for (unsigned int k = 0; k < n; ++k) {
    const Kovo<float> &img = ctx.images[ctx.selection[k]];
    if (!img.is_empty()) list[k].assign(img.data, img.width, img.height, img.depth, img.spectrum, true);
    // A name image without any text adds nothing to the names image.
    const Kovo<char> &name = ctx.names[ctx.selection[k]];
    // strnlen limits the read to the size of the name image, in case it has no terminator.
    if (!name.is_empty()) names.push_back(std::string(name.data, strnlen(name.data, name.size())));
  }
  // Must be added last, as run_unserialize tests only the last image for names.
  if (is_named) make_names_image(names).move_to(list);
  // The names image is already in the list here, so the automatic choice takes its values into
  // account too.
  const std::string resolved = type == "auto" ? automatic_type(list, false) : type;
  Kovo<float> buffer(serialize_list(list, resolved, is_compressed));

  const unsigned int first = ctx.selection[0];
  if (ctx.is_plus) {
    Kovo<char> name = get_mark_copy_name(ctx.names[first]);
    buffer.move_to(ctx.images);
    name.move_to(ctx.names);
  } else {
    // The other selected images go first, then the buffer takes the place of the first one, whose
    // entry in the name list stays.
    if (n > 1) loop::erase_images(interp, ctx.images, ctx.names, ctx.selection, 1, n - 1);
    buffer.move_to(ctx.images[first]);
  }
  return command_result::next_item;
}

command_result run_unserialize(command_context &ctx) {
  vamo &interp = ctx.interp;
  interp.print_message(ctx.images, "Unserialize image%s.", ctx.selection_display.c_str());
  const unsigned int n = serialize_selected_count(ctx);
  // How far later images have moved. If image 0 unpacks into three, shift becomes 2 and a selected
  // image 2 is found at 4. With '+' it stays 0.
  long long shift = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = (unsigned int)((long long)ctx.selection[k] + shift);
    KovoList<float> list = KovoList<float>::get_unserialize(ctx.images[index]);
    // Nothing unpacked: the image stays as it is and shift does not change.
    if (!list.size) continue;
    std::vector<std::string> found;
    if (is_names_image(list[list.size - 1])) {
      found = read_names_image(list[list.size - 1]);
      // The names image is dropped only if names were read from it; otherwise it stays as an
      // ordinary image.
      if (!found.empty()) list.remove(list.size - 1);
    }
    KovoList<char> names;
    if (!found.empty()) {
      // Images beyond the names found are called "[unnamed]"; surplus names are ignored.
      for (unsigned int l = 0; l < list.size; ++l)
        names.insert(name_text(l < found.size() ? found[l] : std::string("[unnamed]")));
    } else {
      const Kovo<char> &source = ctx.names[index];
      const Kovo<char> others = get_mark_copy_name(source);
      // Without stored names the first image keeps the source's name and the others get the marked
      // copy. This has to happen before the source name is removed below.
      for (unsigned int l = 0; l < list.size; ++l) names.insert(l ? others : source);
    }
    // Read before move_to hands the contents of the list over.
    const unsigned int added = list.size;
    if (ctx.is_plus) {
      list.move_to(ctx.images, ~0U);
      names.move_to(ctx.names, ~0U);
    } else {
      // Both lists lose and gain entries at the same index, which keeps each name with its image.
      ctx.images.remove(index);
      ctx.names.remove(index);
      list.move_to(ctx.images, index);
      names.move_to(ctx.names, index);
      // One image left and `added` came. The sum is signed because a buffer with nothing but names
      // adds 0 images and moves the rest back by one.
      shift += (long long)added - 1;
    }
  }
  interp.images_changed = true;
  return command_result::next_item;
}

const command_entry serialize_entries[] = {
  { "serialize", run_serialize },
  { "unserialize", run_unserialize },
};

const command_registrar serialize_registrar(serialize_entries);

} // namespace
} // namespace vamo_lang
