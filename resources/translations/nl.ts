<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Kleur kiezen</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Nooit</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Dagelijks</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Wekelijks</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Om de 2 weken</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Maandelijks</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Stil (standaard)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Uitgebreid (console)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Uitgebreid (logbestand)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Zeer uitgebreid (console)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Zeer uitgebreid (logbestand)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Foutopsporing (console)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Foutopsporing (logbestand)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialoogvenster</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Indeling</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Voorbeeld &amp;links</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Voorbeeld &amp;rechts</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Logo&apos;s van instellingen tonen</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thema</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Standaard</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Donker</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Herstart vereist)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Voorbeeld</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Time-out (seconden)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Zoomen in voorbeeld altijd toestaan</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Waarschuwing: indien aangevinkt kan het&lt;br/&gt;voorbeeld onnauwkeurig zijn.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Dialoogvensters</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Kleurenkiezer van het systeem gebruiken</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Gebruikersinterface</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Updates via internet</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Nu bijwerken</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Uitvoerberichten</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Melden wanneer een geplande update mislukt</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Overig</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Aanvinken om de kleurenkiezer van het systeem te gebruiken, uitvinken om die van Qt te gebruiken</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Bestand kiezen</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Kies een filter&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Fout bij het verwerken van de filterparameters

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Geen parameters&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Beschikbare filters (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Zichtbaar</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Het oorspronkelijke filter van deze favoriet is niet gevonden
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Onbekend filter</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formulier</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Favoriet hernoemen</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Favoriet verwijderen</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Favoriet dupliceren</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Aan favorieten toevoegen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favorieten&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Wilt u de volgende favoriet echt verwijderen?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Map kiezen</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Door het filter teruggegeven afbeelding #%1 heeft %2 kanalen
(er zijn er hoogstens 4 toegestaan)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Actieve (standaard)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Actieve en onderliggende</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Actieve en bovenliggende</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Alle zichtbare</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Alle onzichtbare</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Vervangen (standaard)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nieuwe laag/lagen</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nieuwe actieve laag/lagen</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nieuwe afbeelding</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1e uitvoer (standaard)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2e uitvoer</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3e uitvoer</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4e uitvoer</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1e -&gt; 2e uitvoer</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1e -&gt; 3e uitvoer</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1e -&gt; 4e uitvoer</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Alle uitvoer</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Groepsvak</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Invoer / Uitvoer</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Invoerlagen</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Uitvoermodus</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Voorbeeldmodus</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Invoer / Voorbeeld</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Invoer</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Uitvoer / Voorbeeld</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uitvoer</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulier</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Herstart vereist)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Systeemstandaard (%1)</translation>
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filterdefinities downloaden van externe bronnen&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Voorbeeld</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Voorbeeld in-/uitschakelen&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(klik met de rechtermuisknop op het voorbeeld om direct te wisselen)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Instellingen...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Tekstlabel</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuleren</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Volledig scherm</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Toepassen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulier</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Aan favorieten toevoegen</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Parameters terugzetten naar standaardwaarden</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>V&apos;AMO-opdracht naar klembord kopiëren</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Favoriet hernoemen</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Favoriet verwijderen</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Alles uit-/samenvouwen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, de afbeeldingsfilters van de vamo-taal voor GIMP,&lt;br/&gt;geschreven en onderhouden door de ontwikkelaars van vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Selectiemodus</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Filters bijwerken</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Favorieten importeren</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Wilt u favorieten importeren uit het onderstaande bestand?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Niet meer vragen</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>De filters konden niet worden bijgewerkt</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>De filterdefinities zijn bijgewerkt.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Er hoefde niets te worden gedownload.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Het bijwerken kon niet worden voltooid&lt;br&gt;vanwege de volgende fouten:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Fout bij bijwerken</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Bijwerken voltooid</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bevestiging</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Er wordt een vamo-opdracht uitgevoerd.&lt;br&gt;Wilt u de plug-in echt sluiten?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Wachten op geannuleerde taken...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulier</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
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
        <translation>Formulier</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Afbreken</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Tekstlabel</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Voortgang van de V&apos;AMO-Qt-plug-in</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Filters worden bijgewerkt...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Verwerken: %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Tekstlabel</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Voortgang van de V&apos;AMO-Qt-plug-in</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 seconden</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Verwerken: %1]</translation>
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
        <translation>[Verwerken: %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Kader</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Zoeken in de filterlijst (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Onveilig adres geweigerd: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Fout bij downloaden van %1 (bestand te groot)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Fout bij downloaden van %1&lt;br/&gt;Fout %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Fout bij downloaden van %1 (leeg bestand?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Kan %1 niet lezen/uitpakken</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Fout bij aanmaken van bestand %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Fout bij schrijven van bestand %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Time-out bij downloaden: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>Door het filter teruggegeven afbeelding #%1 heeft %2 kanalen (er zijn er hoogstens 4 toegestaan)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Door het filter teruggegeven afbeelding #%1 heeft %2 kanalen
(er zijn er hoogstens 4 toegestaan)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formulier</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Uitzoomen</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Inzoomen</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Zoom herstellen</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Waarschuwing: het voorbeeld kan onnauwkeurig zijn (de zoomfactor is gewijzigd)</translation>
    </message>
</context>
</TS>
