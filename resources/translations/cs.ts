<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Vybrat barvu</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Nikdy</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Denně</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Týdně</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Každé 2 týdny</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Měsíčně</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Tichý (výchozí)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Podrobný (konzole)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Podrobný (soubor protokolu)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Velmi podrobný (konzole)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Velmi podrobný (soubor protokolu)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Ladicí (konzole)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Ladicí (soubor protokolu)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialogové okno</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Rozvržení</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Náhled v&amp;levo</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Náhled v&amp;pravo</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Zobrazit loga institucí</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Motiv</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Výchozí</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Tmavý</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Vyžaduje restart)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Náhled</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Časový limit (sekundy)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Vždy povolit přibližování náhledu</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Upozornění: je-li zaškrtnuto, náhled&lt;br/&gt;nemusí být přesný.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Dialogy</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Použít systémový dialog pro výběr barvy</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Rozhraní</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Aktualizace z internetu</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Aktualizovat nyní</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Výstupní hlášení</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Upozornit, když plánovaná aktualizace selže</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Ostatní</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Zaškrtnutím se použije systémový dialog pro výběr barvy, bez zaškrtnutí dialog Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Vybrat soubor</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Vyberte filtr&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Chyba při zpracování parametrů filtru

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Žádné parametry&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Dostupné filtry (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Viditelné</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Nelze najít původní filtr této oblíbené položky
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Neznámý filtr</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formulář</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Přejmenovat oblíbenou položku</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Odstranit oblíbenou položku</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplikovat oblíbenou položku</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Přidat do oblíbených</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Oblíbené&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Opravdu chcete odstranit následující oblíbenou položku?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Vybrat složku</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Obrázek č. %1 vrácený filtrem má %2 kanálů
(smí mít nejvýše 4)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Žádná</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktivní (výchozí)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Všechny</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktivní a níže</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktivní a výše</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Všechny viditelné</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Všechny neviditelné</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Nahradit (výchozí)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nové vrstvy</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nové aktivní vrstvy</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nový obrázek</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1. výstup (výchozí)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2. výstup</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3. výstup</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4. výstup</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1. -&gt; 2. výstup</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1. -&gt; 3. výstup</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1. -&gt; 4. výstup</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Všechny výstupy</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Skupina</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Vstup / Výstup</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Vstupní vrstvy</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Režim výstupu</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Režim náhledu</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Vstup / Náhled</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Vstup</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Výstup / Náhled</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Výstup</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulář</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Vyžaduje restart)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Jazyk systému (%1)</translation>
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Stáhnout definice filtrů ze vzdálených zdrojů&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Náhled</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Zapnout/vypnout náhled&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(kliknutím pravým tlačítkem na obrázek náhledu okamžitě přepnete)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Nastavení...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textový popisek</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Zrušit</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Celá obrazovka</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Použít</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulář</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Přidat do oblíbených</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Obnovit výchozí hodnoty parametrů</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Kopírovat příkaz V&apos;AMO do schránky</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Přejmenovat oblíbenou položku</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Odstranit oblíbenou položku</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Rozbalit/sbalit vše</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, obrazové filtry jazyka vamo pro GIMP,&lt;br/&gt;které píší a udržují vývojáři vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Režim výběru</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Aktualizovat filtry</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Importovat oblíbené</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Chcete importovat oblíbené položky z níže uvedeného souboru?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Už se neptat</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Filtry se nepodařilo aktualizovat</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Definice filtrů byly aktualizovány.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Nebylo třeba nic stahovat.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Aktualizaci se nepodařilo dokončit&lt;br&gt;kvůli následujícím chybám:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Chyba aktualizace</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Aktualizace dokončena</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Potvrzení</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Právě běží příkaz vamo.&lt;br&gt;Opravdu chcete zásuvný modul zavřít?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Čekání na zrušené úlohy...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulář</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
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
        <translation>Formulář</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Přerušit</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textový popisek</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Průběh zásuvného modulu V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Aktualizace filtrů...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Zpracování %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Textový popisek</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Průběh zásuvného modulu V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Zpracování %1]</translation>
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
        <translation>[Zpracování %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Rámec</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hledat</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Hledat v seznamu filtrů (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Nezabezpečená adresa odmítnuta: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Chyba při stahování %1 (soubor je příliš velký)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Chyba při stahování %1&lt;br/&gt;Chyba %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Chyba při stahování %1 (prázdný soubor?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Nelze přečíst/rozbalit %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Chyba při vytváření souboru %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Chyba při zápisu souboru %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Vypršel časový limit stahování: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>Obrázek č. %1 vrácený filtrem má %2 kanálů (smí mít nejvýše 4)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Obrázek č. %1 vrácený filtrem má %2 kanálů
(smí mít nejvýše 4)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formulář</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Oddálit</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Přiblížit</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Obnovit přiblížení</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Upozornění: náhled nemusí být přesný (faktor přiblížení byl změněn)</translation>
    </message>
</context>
</TS>
