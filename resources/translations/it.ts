<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Seleziona colore</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Ogni giorno</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Ogni settimana</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Ogni 2 settimane</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Ogni mese</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Silenzioso (predefinito)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Dettagliato (console)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Dettagliato (file di log)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Molto dettagliato (console)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Molto dettagliato (file di log)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Debug (console)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Debug (file di log)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposizione</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Anteprima a &amp;sinistra</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Anteprima a &amp;destra</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Mostra i loghi delle istituzioni</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Predefinito</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>Sc&amp;uro</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Riavvio necessario)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Tempo limite (secondi)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Abilita sempre lo zoom dell&apos;anteprima</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Attenzione: se selezionato, l&apos;anteprima&lt;br/&gt;potrebbe essere imprecisa.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Finestre di dialogo</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Usa la finestra dei colori nativa</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interfaccia</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Aggiornamenti da Internet</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Aggiorna ora</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Messaggi di output</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Notifica se un aggiornamento pianificato non riesce</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Altro</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Seleziona per usare la finestra dei colori nativa del sistema, deseleziona per usare quella di Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Seleziona un file</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Seleziona un filtro&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Errore nell&apos;analisi dei parametri del filtro

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Nessun parametro&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filtri disponibili (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visibile</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Impossibile trovare il filtro originale di questo preferito
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Filtro sconosciuto</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Rinomina preferito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Rimuovi preferito</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplica preferito</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Aggiungi ai preferiti</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Preferiti&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Rimuovere davvero il seguente preferito?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Seleziona una cartella</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>L&apos;immagine #%1 restituita dal filtro ha %2 canali
(dovrebbero essere al massimo 4)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Attivo (predefinito)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Attivo e sottostanti</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Attivo e soprastanti</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Tutti i visibili</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Tutti gli invisibili</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Sul posto (predefinito)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nuovi livelli</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nuovi livelli attivi</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nuova immagine</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1ª uscita (predefinita)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2ª uscita</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3ª uscita</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4ª uscita</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1ª -&gt; 2ª uscita</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1ª -&gt; 3ª uscita</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1ª -&gt; 4ª uscita</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Tutte le uscite</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Gruppo</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Ingresso / Uscita</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Livelli in ingresso</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Modalità di uscita</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Modalità di anteprima</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Ingresso / Anteprima</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ingresso</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Uscita / Anteprima</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uscita</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Riavvio necessario)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Predefinita del sistema (%1)</translation>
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Scarica le definizioni dei filtri da sorgenti remote&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Attiva/disattiva l&apos;anteprima&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(clic destro sull&apos;immagine di anteprima per lo scambio istantaneo)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Impostazioni...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etichetta di testo</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Schermo intero</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>A&amp;pplica</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Aggiungi ai preferiti</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Ripristina i valori predefiniti dei parametri</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Copia il comando V&apos;AMO negli appunti</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Rinomina preferito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Rimuovi preferito</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Espandi/comprimi tutto</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, i filtri d&apos;immagine del linguaggio vamo per GIMP,&lt;br/&gt;scritti e mantenuti dagli sviluppatori di vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Modalità selezione</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Aggiorna i filtri</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Importa preferiti</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Importare i preferiti dal file seguente?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Non chiedere più</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Impossibile aggiornare i filtri</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Le definizioni dei filtri sono state aggiornate.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Non è stato necessario scaricare nulla.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Impossibile completare l&apos;aggiornamento&lt;br&gt;a causa dei seguenti errori:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Errore di aggiornamento</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Aggiornamento completato</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>È in esecuzione un comando vamo.&lt;br&gt;Chiudere davvero il plug-in?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>In attesa dei processi annullati...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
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
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etichetta di testo</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Avanzamento del plug-in V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Aggiornamento dei filtri...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Elaborazione: %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Etichetta di testo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Avanzamento del plug-in V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 secondi</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Elaborazione: %1]</translation>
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
        <translation>[Elaborazione: %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Riquadro</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Cerca nell&apos;elenco dei filtri (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Indirizzo non sicuro rifiutato: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Errore durante lo scaricamento di %1 (file troppo grande)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Errore durante lo scaricamento di %1&lt;br/&gt;Errore %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Errore durante lo scaricamento di %1 (file vuoto?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Impossibile leggere/decomprimere %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Errore durante la creazione del file %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Errore durante la scrittura del file %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Tempo scaduto per lo scaricamento: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>L&apos;immagine #%1 restituita dal filtro ha %2 canali (dovrebbero essere al massimo 4)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>L&apos;immagine #%1 restituita dal filtro ha %2 canali
(dovrebbero essere al massimo 4)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Riduci zoom</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Aumenta zoom</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Reimposta zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Attenzione: l&apos;anteprima potrebbe essere imprecisa (il fattore di zoom è stato modificato)</translation>
    </message>
</context>
</TS>
