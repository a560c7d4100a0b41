<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Wybierz kolor</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Nigdy</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Codziennie</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Co tydzień</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Co 2 tygodnie</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Co miesiąc</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Cichy (domyślnie)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Szczegółowy (konsola)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Szczegółowy (plik dziennika)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Bardzo szczegółowy (konsola)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Bardzo szczegółowy (plik dziennika)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Debugowanie (konsola)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Debugowanie (plik dziennika)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Okno dialogowe</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Układ</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Podgląd po &amp;lewej</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Podgląd po &amp;prawej</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Pokaż logo instytucji</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Motyw</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Domyślny</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Ciemny</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Wymagane ponowne uruchomienie)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Podgląd</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Limit czasu (sekundy)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Zawsze pozwalaj na powiększanie podglądu</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Uwaga: po zaznaczeniu podgląd może być&lt;br/&gt;niedokładny.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Okna dialogowe</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Używaj systemowego okna wyboru koloru</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interfejs</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Aktualizacje z Internetu</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Aktualizuj teraz</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Komunikaty wyjściowe</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Powiadamiaj o nieudanej zaplanowanej aktualizacji</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Inne</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Zaznacz, aby używać systemowego okna wyboru koloru; odznacz, aby używać okna Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Wybierz plik</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Wybierz filtr&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Błąd analizy parametrów filtru

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Brak parametrów&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Dostępne filtry (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Widoczny</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Nie można znaleźć oryginalnego filtru tej pozycji ulubionych
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Nieznany filtr</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Zmień nazwę ulubionego</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Usuń z ulubionych</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Powiel ulubiony</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Dodaj do ulubionych</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ulubione&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Czy na pewno usunąć z ulubionych następującą pozycję?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Wybierz katalog</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Obraz nr %1 zwrócony przez filtr ma %2 kanałów
(dopuszczalne są najwyżej 4)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Brak</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktywna (domyślnie)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktywna i poniżej</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktywna i powyżej</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Wszystkie widoczne</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Wszystkie niewidoczne</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>W miejscu (domyślnie)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nowe warstwy</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nowe aktywne warstwy</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nowy obraz</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1. wyjście (domyślnie)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2. wyjście</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3. wyjście</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4. wyjście</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1. -&gt; 2. wyjście</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1. -&gt; 3. wyjście</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1. -&gt; 4. wyjście</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Wszystkie wyjścia</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Pole grupy</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Wejście / Wyjście</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Warstwy wejściowe</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Tryb wyjścia</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Tryb podglądu</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Wejście / Podgląd</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Wejście</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Wyjście / Podgląd</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Wyjście</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Wymagane ponowne uruchomienie)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Domyślny systemowy (%1)</translation>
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Pobieraj definicje filtrów ze zdalnych źródeł&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Podgląd</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Włącz/wyłącz podgląd&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(kliknięcie prawym przyciskiem na podglądzie natychmiast przełącza obraz)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Ustawienia...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etykieta tekstowa</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Anuluj</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Pełny ekran</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Zastosuj</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Dodaj do ulubionych</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Przywróć domyślne wartości parametrów</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Kopiuj polecenie V&apos;AMO do schowka</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Zmień nazwę ulubionego</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Usuń z ulubionych</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Rozwiń/zwiń wszystko</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, filtry obrazów języka vamo dla programu GIMP,&lt;br/&gt;napisane i rozwijane przez twórców vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Tryb wyboru</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Aktualizuj filtry</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Importuj ulubione</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Czy zaimportować ulubione z poniższego pliku?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Nie pytaj ponownie</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Nie udało się zaktualizować filtrów</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Definicje filtrów zostały zaktualizowane.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Pobieranie nie było potrzebne.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Nie udało się przeprowadzić aktualizacji&lt;br&gt;z powodu następujących błędów:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Błąd aktualizacji</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Aktualizacja zakończona</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Potwierdzenie</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Trwa wykonywanie polecenia vamo.&lt;br&gt;Czy na pewno zamknąć wtyczkę?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Oczekiwanie na anulowane zadania...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizuj</translation>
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
        <translation>Formularz</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Przerwij</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etykieta tekstowa</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Postęp wtyczki V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Aktualizowanie filtrów...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Przetwarzanie: %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Etykieta tekstowa</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Postęp wtyczki V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Przetwarzanie: %1]</translation>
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
        <translation>[Przetwarzanie: %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Ramka</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Szukaj na liście filtrów (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Odrzucono niezabezpieczony adres: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Błąd pobierania %1 (plik jest za duży)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Błąd pobierania %1&lt;br/&gt;Błąd %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Błąd pobierania %1 (pusty plik?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Nie można odczytać/rozpakować %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Błąd tworzenia pliku %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Błąd zapisu pliku %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Przekroczono czas oczekiwania na pobranie: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>Obraz nr %1 zwrócony przez filtr ma %2 kanałów (dopuszczalne są najwyżej 4)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Obraz nr %1 zwrócony przez filtr ma %2 kanałów
(dopuszczalne są najwyżej 4)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Pomniejsz</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Powiększ</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Przywróć powiększenie</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Uwaga: podgląd może być niedokładny (zmieniono współczynnik powiększenia)</translation>
    </message>
</context>
</TS>
