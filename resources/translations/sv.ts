<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Välj färg</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Aldrig</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Dagligen</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Varje vecka</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Varannan vecka</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Varje månad</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Tyst (standard)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Utförlig (konsol)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Utförlig (loggfil)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Mycket utförlig (konsol)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Mycket utförlig (loggfil)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Felsökning (konsol)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Felsökning (loggfil)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Inställningar</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialogruta</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Fönsterlayout</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Förhandsgranskning till &amp;vänster</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Förhandsgranskning till &amp;höger</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Visa institutionernas logotyper</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Mörkt</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Omstart krävs)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Språk</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Förhandsgranskning</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Tidsgräns (sekunder)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Tillåt alltid zoomning i förhandsgranskningen</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Varning: förhandsgranskningen kan bli&lt;br/&gt;felaktig om detta är markerat.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Dialogrutor</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Använd systemets färgdialog</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Gränssnitt</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Uppdateringar från internet</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Uppdatera nu</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Utskrift av meddelanden</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Meddela när en schemalagd uppdatering misslyckas</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Övrigt</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Markera för att använda operativsystemets egen färgdialog, avmarkera för att använda Qt:s</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Välj en fil</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Välj ett filter&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Fel vid tolkning av filterparametrarna

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Inga parametrar&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Tillgängliga filter (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Synlig</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Det går inte att hitta den här favoritens ursprungliga filter
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Okänt filter</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formulär</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Byt namn på favorit</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Ta bort favorit</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplicera favorit</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Lägg till favorit</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoriter&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Vill du verkligen ta bort följande favorit?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Välj en mapp</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Bild nr %1 som filtret returnerade har %2 kanaler
(högst 4 är tillåtet)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Inga</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktivt (standard)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alla</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktivt och underliggande</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktivt och överliggande</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Alla synliga</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Alla osynliga</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>På plats (standard)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nya lager</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nya aktiva lager</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Ny bild</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>Utdata 1 (standard)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>Utdata 2</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>Utdata 3</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>Utdata 4</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>Utdata 1 -&gt; 2</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>Utdata 1 -&gt; 3</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>Utdata 1 -&gt; 4</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Alla utdata</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Gruppruta</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Indata / utdata</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Indatalager</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Utdataläge</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Förhandsgranskningsläge</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Indata / förhandsgranskning</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Indata</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Utdata / förhandsgranskning</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Utdata</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulär</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Omstart krävs)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Systemets standard (%1)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Hämta filterdefinitioner från fjärrkällor&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Förhandsgranska</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Slå på/av förhandsgranskning&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(högerklicka på förhandsbilden för att växla direkt)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Inställningar...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textetikett</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Avbryt</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Helskärm</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Verkställ</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulär</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Lägg till favorit</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Återställ parametrarna till standardvärden</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Kopiera V&apos;AMO-kommandot till urklipp</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Byt namn på favorit</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Ta bort favorit</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Fäll ut/ihop alla</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, bildfiltren i språket vamo för GIMP,&lt;br/&gt;skrivna och underhållna av utvecklarna bakom vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Urvalsläge</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Uppdatera filter</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Importera favoriter</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Vill du importera favoriter från filen nedan?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Fråga inte igen</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Det gick inte att uppdatera filtren</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Filterdefinitionerna har uppdaterats.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Ingen nedladdning behövdes.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Uppdateringen kunde inte genomföras&lt;br&gt;på grund av följande fel:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Uppdateringsfel</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Uppdateringen är klar</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bekräftelse</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Ett vamo-kommando körs.&lt;br&gt;Vill du verkligen stänga insticksmodulen?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Väntar på avbrutna jobb...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fel</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulär</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Uppdatera</translation>
    </message>
    <message>
        <source>Ctrl+Return</source>
        <translation>Ctrl+Return</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulär</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textetikett</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Förlopp för insticksmodulen V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Uppdaterar filter...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Bearbetar %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Textetikett</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Förlopp för insticksmodulen V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Bearbetar %1]</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Bearbetar %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Ram</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Sök</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Sök i filterlistan (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Osäker adress avvisades: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Fel vid nedladdning av %1 (filen är för stor)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Fel vid nedladdning av %1&lt;br/&gt;Fel %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Fel vid nedladdning av %1 (tom fil?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Kunde inte läsa/packa upp %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Fel när filen %1 skulle skapas</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Fel när filen %1 skulle skrivas</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Tidsgränsen för nedladdning överskreds: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>Bild nr %1 som filtret returnerade har %2 kanaler (högst 4 är tillåtet)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Bild nr %1 som filtret returnerade har %2 kanaler
(högst 4 är tillåtet)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formulär</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zooma ut</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zooma in</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Återställ zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Varning: Förhandsgranskningen kan vara felaktig (zoomfaktorn har ändrats)</translation>
    </message>
</context>
</TS>
