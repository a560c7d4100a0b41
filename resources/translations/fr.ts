<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Choisir une couleur</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Toutes les semaines</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Toutes les 2 semaines</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Tous les mois</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Silencieux (par défaut)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Détaillé (console)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Détaillé (fichier journal)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Très détaillé (console)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Très détaillé (fichier journal)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Débogage (console)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Débogage (fichier journal)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Boîte de dialogue</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Aperçu à &amp;gauche</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Aperçu à &amp;droite</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Afficher les logos des institutions</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Par défaut</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Sombre</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Redémarrage nécessaire)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Délai d&apos;expiration (secondes)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Toujours permettre le zoom dans l&apos;aperçu</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Attention : si cette option est cochée,&lt;br/&gt;l&apos;aperçu peut être inexact.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Boîtes de dialogue</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Utiliser le sélecteur de couleur du système</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Mises à jour par Internet</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Mettre à jour maintenant</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Messages de sortie</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Avertir en cas d&apos;échec d&apos;une mise à jour planifiée</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Cocher pour utiliser le sélecteur de couleur natif du système, décocher pour utiliser celui de Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Choisir un fichier</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Choisissez un filtre&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Erreur lors de l&apos;analyse des paramètres du filtre

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Aucun paramètre&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filtres disponibles (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Impossible de trouver le filtre d&apos;origine de ce favori
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Filtre inconnu</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Renommer le favori</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Supprimer le favori</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Dupliquer le favori</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Ajouter aux favoris</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoris&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Voulez-vous vraiment supprimer le favori suivant ?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Choisir un dossier</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>L&apos;image n° %1 renvoyée par le filtre a %2 canaux
(4 au maximum sont admis)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Actif (par défaut)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Actif et inférieurs</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Actif et supérieurs</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Tous les visibles</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Tous les invisibles</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Remplacer (par défaut)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nouveau(x) calque(s)</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nouveau(x) calque(s) actif(s)</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nouvelle image</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1re sortie (par défaut)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2e sortie</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3e sortie</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4e sortie</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1re -&gt; 2e sortie</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1re -&gt; 3e sortie</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1re -&gt; 4e sortie</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Toutes les sorties</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Groupe</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Entrée / Sortie</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Calques d&apos;entrée</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Mode de sortie</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Mode d&apos;aperçu</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Entrée / Aperçu</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Sortie / Aperçu</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Redémarrage nécessaire)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Langue du système (%1)</translation>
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
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Télécharger les définitions de filtres depuis des sources distantes&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Activer/désactiver l&apos;aperçu&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(clic droit sur l&apos;image d&apos;aperçu pour basculer instantanément)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Réglages...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Étiquette de texte</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>Plein é&amp;cran</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>A&amp;ppliquer</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Ajouter aux favoris</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Rétablir les valeurs par défaut des paramètres</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Copier la commande V&apos;AMO dans le presse-papiers</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Renommer le favori</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Supprimer le favori</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Tout déplier/replier</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, les filtres d&apos;image du langage vamo pour GIMP,&lt;br/&gt;écrits et maintenus par les développeurs de vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Mode de sélection</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Mettre à jour les filtres</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Importer des favoris</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Voulez-vous importer les favoris du fichier ci-dessous ?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Ne plus demander</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>La mise à jour des filtres n&apos;a pas pu aboutir</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Les définitions de filtres ont été mises à jour.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Aucun téléchargement n&apos;était nécessaire.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>La mise à jour n&apos;a pas pu aboutir&lt;br&gt;en raison des erreurs suivantes :&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Erreur de mise à jour</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Mise à jour terminée</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Une commande vamo est en cours d&apos;exécution.&lt;br&gt;Voulez-vous vraiment fermer le greffon ?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Attente des tâches annulées...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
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
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompre</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Étiquette de texte</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Progression du greffon V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Mise à jour des filtres...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Traitement %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Étiquette de texte</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Progression du greffon V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 secondes</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Traitement %1]</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 Kio</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 Mio</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Traitement %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Cadre</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Rechercher dans la liste des filtres (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Adresse non sécurisée refusée : %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Erreur lors du téléchargement de %1 (fichier trop volumineux)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Erreur lors du téléchargement de %1&lt;br/&gt;Erreur %2 : %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Erreur lors du téléchargement de %1 (fichier vide ?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Impossible de lire/décompresser %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Erreur lors de la création du fichier %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Erreur lors de l&apos;écriture du fichier %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Délai de téléchargement dépassé : %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>L&apos;image n° %1 renvoyée par le filtre a %2 canaux (4 au maximum sont admis)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>L&apos;image n° %1 renvoyée par le filtre a %2 canaux
(4 au maximum sont admis)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Réinitialiser le zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Attention : l&apos;aperçu peut être inexact (le facteur de zoom a été modifié)</translation>
    </message>
</context>
</TS>
