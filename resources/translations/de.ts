<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Farbe auswählen</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Alle 2 Wochen</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Monatlich</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Still (Standard)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Ausführlich (Konsole)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Ausführlich (Protokolldatei)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Sehr ausführlich (Konsole)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Sehr ausführlich (Protokolldatei)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Debug (Konsole)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Debug (Protokolldatei)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialogfenster</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Anordnung</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Vorschau &amp;links</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Vorschau &amp;rechts</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Logos der Institutionen anzeigen</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thema</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Dunkel</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Neustart erforderlich)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Zeitlimit (Sekunden)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Zoomen in der Vorschau immer erlauben</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warnung: Wenn aktiviert, kann die&lt;br/&gt;Vorschau ungenau sein.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Dialoge</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Farbdialog des Systems verwenden</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Aktualisierungen aus dem Internet</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Jetzt aktualisieren</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Meldungsausgabe</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Benachrichtigen, wenn eine geplante Aktualisierung fehlschlägt</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Aktivieren, um den Farbdialog des Systems zu verwenden, deaktivieren, um den von Qt zu verwenden</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Datei auswählen</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Wählen Sie einen Filter&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Fehler beim Einlesen der Filterparameter

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Keine Parameter&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Verfügbare Filter (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Sichtbar</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Der ursprüngliche Filter dieses Favoriten wurde nicht gefunden
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Unbekannter Filter</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Favorit umbenennen</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Favorit entfernen</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Favorit duplizieren</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Favorit hinzufügen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoriten&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Möchten Sie den folgenden Favoriten wirklich entfernen?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Ordner auswählen</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Das vom Filter gelieferte Bild #%1 hat %2 Kanäle
(höchstens 4 sind erlaubt)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktive (Standard)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktive und darunter</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktive und darüber</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Alle sichtbaren</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Alle unsichtbaren</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Ersetzen (Standard)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Neue Ebene(n)</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Neue aktive Ebene(n)</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Neues Bild</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1. Ausgabe (Standard)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2. Ausgabe</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3. Ausgabe</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4. Ausgabe</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1. -&gt; 2. Ausgabe</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1. -&gt; 3. Ausgabe</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1. -&gt; 4. Ausgabe</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Alle Ausgaben</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Gruppenfeld</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Eingabe / Ausgabe</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Eingabeebenen</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Ausgabemodus</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Vorschaumodus</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Eingabe / Vorschau</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Ausgabe / Vorschau</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Neustart erforderlich)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Systemsprache (%1)</translation>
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filterdefinitionen aus entfernten Quellen herunterladen&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Vorschau ein-/ausschalten&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(Rechtsklick auf das Vorschaubild schaltet sofort um)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textbeschriftung</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>An&amp;wenden</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Favorit hinzufügen</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Parameter auf Standardwerte zurücksetzen</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>V&apos;AMO-Befehl in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Favorit umbenennen</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Favorit entfernen</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Alle aus-/einklappen</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, die Bildfilter der Sprache vamo für GIMP,&lt;br/&gt;geschrieben und gepflegt von den Entwicklern von vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Auswahlmodus</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Filter aktualisieren</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Favoriten importieren</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Möchten Sie die Favoriten aus der folgenden Datei importieren?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Nicht mehr fragen</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Die Filter konnten nicht aktualisiert werden</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Die Filterdefinitionen wurden aktualisiert.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Es musste nichts heruntergeladen werden.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Die Aktualisierung ist wegen&lt;br&gt;folgender Fehler fehlgeschlagen:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Aktualisierungsfehler</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Aktualisierung abgeschlossen</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Ein vamo-Befehl wird gerade ausgeführt.&lt;br&gt;Möchten Sie das Plug-in wirklich schließen?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Warten auf abgebrochene Aufträge...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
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
        <translation>Formular</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textbeschriftung</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Fortschritt des V&apos;AMO-Qt-Plug-ins</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Filter werden aktualisiert...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Verarbeitung %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Textbeschriftung</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Fortschritt des V&apos;AMO-Qt-Plug-ins</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Verarbeitung %1]</translation>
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
        <translation>[Verarbeitung %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>In der Filterliste suchen (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Unsichere Adresse abgelehnt: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Fehler beim Herunterladen von %1 (Datei zu groß)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Fehler beim Herunterladen von %1&lt;br/&gt;Fehler %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Fehler beim Herunterladen von %1 (leere Datei?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>%1 konnte nicht gelesen/entpackt werden</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Fehler beim Anlegen der Datei %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Fehler beim Schreiben der Datei %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Zeitüberschreitung beim Herunterladen: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>Das vom Filter gelieferte Bild #%1 hat %2 Kanäle (höchstens 4 sind erlaubt)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Das vom Filter gelieferte Bild #%1 hat %2 Kanäle
(höchstens 4 sind erlaubt)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Zoom zurücksetzen</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Warnung: Die Vorschau kann ungenau sein (der Zoomfaktor wurde geändert)</translation>
    </message>
</context>
</TS>
