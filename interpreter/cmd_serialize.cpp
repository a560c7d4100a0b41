// placeholder
namespace vamo_lang { void link_serialize_commands() {} }
