// placeholder
namespace vamo_lang { void link_output_commands() {} }
