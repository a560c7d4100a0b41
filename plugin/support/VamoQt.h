// Mode enumerations shared by the host procedure's arguments, the settings,
// the parameter memory and the interpreter variables _input_layers,
// _output_mode, _preview_mode and _output_messages.
#ifndef VAMO_PLUGIN_VAMOQT_H
#define VAMO_PLUGIN_VAMOQT_H

namespace VamoQt {

// Which layers are sent to the filter.
enum class InputMode {
  NoLayers = 0,
  Active = 1,
  All = 2,
  ActiveAndBelow = 3,
  ActiveAndAbove = 4,
  AllVisible = 5,
  AllInvisible = 6,
  Unset = 100
};

// Where the filter's results go.
enum class OutputMode { InPlace = 0, NewLayers = 1, NewActiveLayers = 2, NewImage = 3, Unset = 100 };

// Which results the preview shows.
enum class PreviewMode {
  FirstOutput = 0,
  SecondOutput = 1,
  ThirdOutput = 2,
  FourthOutput = 3,
  FirstToSecondOutput = 4,
  FirstToThirdOutput = 5,
  FirstToFourthOutput = 6,
  AllOutputs = 7,
  Unset = 100
};

// GIMP's run-mode numbers.
enum class RunMode { Interactive = 0, NonInteractive = 1, WithLastValues = 2 };

// Message verbosity and destination (there is no value 1).
enum class OutputMessageMode {
  Quiet = 0,
  VerboseConsole = 2,
  VerboseLogFile = 3,
  VeryVerboseConsole = 4,
  VeryVerboseLogFile = 5,
  DebugConsole = 6,
  DebugLogFile = 7,
  Unset = 100
};

// The three modes of one filter, as remembered per filter.
struct InOutState {
  InputMode inputMode = InputMode::Unset;
  OutputMode outputMode = OutputMode::Unset;
  PreviewMode previewMode = PreviewMode::Unset;
};

// The process-wide default modes: what a filter gets when it names none and
// nothing is remembered for it. The window's input/output panel corrects
// them against the host's lists when it is built and names them
// InOutPanel::defaultInputMode and so on; the parameter memory and the
// filter presenter read them here.
inline InputMode defaultInputMode = InputMode::Active;
inline OutputMode defaultOutputMode = OutputMode::InPlace;
inline PreviewMode defaultPreviewMode = PreviewMode::FirstOutput;

// Whether a message mode sends the front end's messages to the log file.
inline bool messageModeUsesLogFile(int mode) {
  const auto m = static_cast<OutputMessageMode>(mode);
  return m == OutputMessageMode::VerboseLogFile || m == OutputMessageMode::VeryVerboseLogFile ||
         m == OutputMessageMode::DebugLogFile;
}

} // namespace VamoQt

#endif
