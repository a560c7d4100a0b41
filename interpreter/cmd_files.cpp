// placeholder
namespace vamo_lang { void link_files_commands() {} }
