<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daily</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All visible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4th output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Return</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
