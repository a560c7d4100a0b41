<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Вибір кольору</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Ніколи</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Щодня</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Щотижня</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Раз на 2 тижні</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Щомісяця</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Без повідомлень (типово)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Докладно (консоль)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Докладно (файл журналу)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Дуже докладно (консоль)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Дуже докладно (файл журналу)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Налагодження (консоль)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Налагодження (файл журналу)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Діалогове вікно</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Розташування</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Попередній перегляд &amp;ліворуч</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Попередній перегляд &amp;праворуч</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Показувати логотипи установ</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>Т&amp;ипова</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Темна</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Потрібен перезапуск)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Попередній перегляд</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Час очікування (у секундах)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Завжди дозволяти масштабування попереднього перегляду</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Увага: якщо позначено, попередній перегляд&lt;br/&gt;може бути неточним.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Діалогові вікна</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Використовувати системне вікно вибору кольору</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Інтерфейс</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Оновлення з інтернету</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Оновити зараз</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Виведення повідомлень</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Сповіщати про невдале оновлення за розкладом</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Інше</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Гаразд</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Позначте, щоб використовувати системне вікно вибору кольору, або зніміть позначку, щоб використовувати вікно Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Виберіть файл</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Виберіть фільтр&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Помилка розбору параметрів фільтра

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Немає параметрів&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Доступні фільтри (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Видимість</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Не вдалося знайти початковий фільтр цього елемента обраного
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Невідомий фільтр</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Перейменувати елемент обраного</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Вилучити з обраного</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Дублювати елемент обраного</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Додати до обраного</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Обране&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Справді вилучити з обраного такий елемент?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Виберіть теку</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>У зображенні №%1, яке повернув фільтр, каналів: %2
(має бути не більше 4)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Немає</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Активний (типово)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Активний і нижчі</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Активний і вищі</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Усі видимі</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Усі невидимі</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>На місці (типово)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Нові шари</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Нові активні шари</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Нове зображення</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1-й вихід (типово)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2-й вихід</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3-й вихід</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4-й вихід</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>Виходи з 1-го по 2-й</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>Виходи з 1-го по 3-й</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>Виходи з 1-го по 4-й</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Усі виходи</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Група</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Вхід / вихід</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Вхідні шари</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Режим виведення</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Режим попереднього перегляду</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Вхід / попередній перегляд</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Вхід</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Вихід / попередній перегляд</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Вихід</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Потрібен перезапуск)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Як у системі (%1)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation>Інтернет</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Завантажувати визначення фільтрів із віддалених джерел&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Попередній перегляд</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Увімкнути/вимкнути попередній перегляд&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(клацання правою кнопкою на зображенні попереднього перегляду — миттєве перемикання)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Налаштування...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Текстова мітка</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Скасувати</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>На весь &amp;екран</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Застосувати</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Гаразд</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Додати до обраного</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Скинути параметри до типових значень</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Копіювати команду V&apos;AMO до буфера обміну</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Перейменувати елемент обраного</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Вилучити з обраного</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Розгорнути/згорнути все</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt; — фільтри зображень мови vamo для GIMP,&lt;br/&gt;створені та підтримувані розробниками vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Режим вибору</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Оновити фільтри</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Імпорт обраного</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Імпортувати обране з такого файла?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Більше не питати</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Не вдалося оновити фільтри</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Визначення фільтрів оновлено.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Завантаження не знадобилося.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Не вдалося виконати оновлення&lt;br&gt;через такі помилки:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Помилка оновлення</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Оновлення завершено</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Підтвердження</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Виконується команда vamo.&lt;br&gt;Справді закрити додаток?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Очікування завершення скасованих завдань...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Оновити</translation>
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
        <translation>Форма</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Перервати</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Текстова мітка</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Поступ виконання додатка V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Оновлення фільтрів...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Обробка: %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Текстова мітка</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Поступ виконання додатка V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Обробка: %1]</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 КіБ</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 МіБ</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Обробка: %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Пошук</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Пошук у списку фільтрів (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Відхилено незахищену адресу: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Помилка завантаження %1 (файл завеликий)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Помилка завантаження %1&lt;br/&gt;Помилка %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Помилка завантаження %1 (порожній файл?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Не вдалося прочитати або розпакувати %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Помилка створення файла %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Помилка запису файла %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Перевищено час очікування завантаження: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>У зображенні №%1, яке повернув фільтр, каналів: %2 (має бути не більше 4)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>У зображенні №%1, яке повернув фільтр, каналів: %2
(має бути не більше 4)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Зменшити</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Збільшити</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Скинути масштаб</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Увага: попередній перегляд може бути неточним (масштаб змінено)</translation>
    </message>
</context>
</TS>
