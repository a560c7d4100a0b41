<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>色を選択</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>しない</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>毎日</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>毎週</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>2 週間ごと</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>毎月</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>出力なし (デフォルト)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>詳細 (コンソール)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>詳細 (ログファイル)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>より詳細 (コンソール)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>より詳細 (ログファイル)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>デバッグ (コンソール)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>デバッグ (ログファイル)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>ダイアログ</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>レイアウト</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>左側にプレビュー(&amp;L)</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>右側にプレビュー(&amp;V)</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>機関のロゴを表示</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>デフォルト(&amp;D)</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>ダーク(&amp;K)</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(再起動が必要です)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>タイムアウト (秒)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>プレビューのズームを常に有効にする</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(警告: チェックするとプレビューが&lt;br/&gt;不正確になる場合があります。)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>ダイアログ</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>ネイティブの色選択ダイアログを使用する</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>インターフェース</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>インターネット更新</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>今すぐ更新</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>出力メッセージ</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>定期更新に失敗したときに通知する</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>OK(&amp;O)</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>チェックすると OS ネイティブの色選択ダイアログを、外すと Qt の色選択ダイアログを使用します</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>ファイルを選択</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;フィルターを選択してください&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>フィルターパラメーターの解析エラー

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;パラメーターはありません&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>利用可能なフィルター (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>このお気に入りの元のフィルターが見つかりません
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>不明なフィルター</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>お気に入りの名前を変更</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>お気に入りを削除</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>お気に入りを複製</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>お気に入りに追加</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;お気に入り&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>次のお気に入りを削除してもよろしいですか？

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>フォルダーを選択</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>フィルターが返した画像 #%1 のチャンネル数が %2 です
(最大 4 チャンネルまでです)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>アクティブ (デフォルト)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>アクティブとその下</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>アクティブとその上</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>表示中のすべて</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>非表示のすべて</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>置き換え (デフォルト)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>新しいレイヤー</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>新しいアクティブレイヤー</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>新しい画像</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1 番目の出力 (デフォルト)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2 番目の出力</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3 番目の出力</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4 番目の出力</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1 番目 -&gt; 2 番目の出力</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1 番目 -&gt; 3 番目の出力</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1 番目 -&gt; 4 番目の出力</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>すべての出力</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>グループボックス</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>入力 / 出力</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>入力レイヤー</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>出力モード</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>プレビューモード</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>入力 / プレビュー</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>入力</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>出力 / プレビュー</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>出力</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(再起動が必要です)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>システムのデフォルト (%1)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation>インターネット</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;リモートソースからフィルター定義をダウンロードします&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;プレビューの有効/無効&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(プレビュー画像を右クリックすると即座に切り替わります)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>設定...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>全画面表示(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>適用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>OK(&amp;O)</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>お気に入りに追加</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>パラメーターをデフォルト値に戻す</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>V&apos;AMO コマンドをクリップボードにコピー</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>お気に入りの名前を変更</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>お気に入りを削除</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>すべて展開/折りたたみ</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;: GIMP 用の vamo 言語による画像フィルター。&lt;br/&gt;vamo_qt の開発者が作成・保守しています。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>選択モード</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>フィルターを更新</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>お気に入りのインポート</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>次のファイルからお気に入りをインポートしますか？&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>今後は確認しない</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>フィルターを更新できませんでした</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>フィルター定義を更新しました。</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>ダウンロードの必要はありませんでした。</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>次のエラーのため&lt;br&gt;更新できませんでした:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>更新エラー</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>更新完了</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>vamo コマンドを実行中です。&lt;br&gt;プラグインを閉じてもよろしいですか？</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>キャンセルしたジョブの終了を待っています...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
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
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>V&apos;AMO-Qt プラグインの進行状況</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>フィルターを更新しています...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[処理中 %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>V&apos;AMO-Qt プラグインの進行状況</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[処理中 %1]</translation>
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
        <translation>[処理中 %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>フィルター一覧を検索 (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>安全でないアドレスを拒否しました: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>%1 のダウンロードエラー (ファイルが大きすぎます)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>%1 のダウンロードエラー&lt;br/&gt;エラー %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>%1 のダウンロードエラー (空のファイル？)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>%1 を読み込み/展開できませんでした</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>ファイル %1 の作成エラー</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>ファイル %1 の書き込みエラー</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>ダウンロードがタイムアウトしました: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>フィルターが返した画像 #%1 のチャンネル数が %2 です (最大 4 チャンネルまでです)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>フィルターが返した画像 #%1 のチャンネル数が %2 です
(最大 4 チャンネルまでです)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>ズームアウト</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>ズームイン</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>ズームをリセット</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>警告: プレビューが不正確な可能性があります (ズーム倍率が変更されています)</translation>
    </message>
</context>
</TS>
