/* A test-only GIMP plug-in. It registers "plug-in-vamo-test-driver", reads
 * a scenario file of simple commands (build an image with layers, groups
 * and a selection, call "plug-in-vamo-qt", dump the registration or the
 * resulting images) and writes what it saw to a result file, including
 * the status that the called procedure returned.
 *
 * Scenario commands, one per line (names are %XX-escaped tokens):
 *   case NAME                      start a case: deletes every image
 *   image W H rgb|gray             new image, the current one
 *   layer NAME W H TYPE X Y OPACITY MODE VISIBLE SEED [PARENT]
 *                                  TYPE rgb|rgba|gray|graya; pixel value of
 *                                  channel c at (x, y): (SEED*31 + x*7 +
 *                                  y*13 + c*29) % 256; added at the bottom
 *                                  of PARENT (a group) or of the image
 *   group NAME [PARENT]            a layer group
 *   active NAME                    makes the layer active
 *   select X Y W H                 replaces the selection by a rectangle
 *   indexed COLORS                 converts the current image to an indexed
 *                                  one with a palette of at most COLORS
 *   call RUN INPUT OUTPUT COMMAND  calls plug-in-vamo-qt (the command is
 *                                  the rest of the line, %XX-escaped)
 *   dump                           writes every image and its layers (an
 *                                  indexed image with its palette, its
 *                                  layers as palette positions)
 *   info                           writes the registration of plug-in-vamo-qt
 */
#include <libgimp/gimp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Declared ahead because PLUG_IN_INFO below needs the addresses of both functions. */
static void query(void);
static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                GimpParam **return_vals);

/* There are no init and quit hooks. GIMP calls query when it registers the plug-in and run when
   the procedure is called. */
const GimpPlugInInfo PLUG_IN_INFO = {NULL, NULL, query, run};

/* Expands to the program's main function, which hands PLUG_IN_INFO to libgimp. */
MAIN()

static void query(void) {
  /* The order is the one in which run() receives them: param[1] is the scenario and param[2] the
     result file. */
  static const GimpParamDef args[] = {
      {GIMP_PDB_INT32, "run-mode", "Run mode"},
      {GIMP_PDB_STRING, "scenario", "Scenario file"},
      {GIMP_PDB_STRING, "result", "Result file"},
  };
  /* The NULL after the date is the menu label, so the driver gets no menu entry and is reached by
     its procedure name only. */
  gimp_install_procedure("plug-in-vamo-test-driver", "Test driver", "Test driver", "tests", "tests",
                         "2024", NULL, "", GIMP_PLUGIN, G_N_ELEMENTS(args), 0, args, NULL);
}

/* ---- Names ---- */

#define MAX_NAMES 256
/* item_names and item_ids are parallel tables, filled up to item_count. The names are copies owned
   by the table and freed in forget_all. */
static char *item_names[MAX_NAMES];
static gint32 item_ids[MAX_NAMES];
static int item_count = 0;
/* The image that the layer, selection and call commands work on; -1 while a case has not made one. */
static gint32 current_image = -1;

/* Decodes in place, which works because the text can only get shorter: %41 becomes A. A percent
   sign without two characters after it is copied as it is. */
static void unescape(char *s) {
  char *out = s;
  for (char *p = s; *p; ++p) {
    if (p[0] == '%' && p[1] && p[2]) {
      char hex[3] = {p[1], p[2], 0};
      *out++ = (char)strtol(hex, NULL, 16);
      /* Skips the two digits; the loop itself steps over the percent sign. */
      p += 2;
    } else {
      *out++ = *p;
    }
  }
  *out = 0;
}

/* Writes a name as one token without spaces, so that the result lines can be split at spaces: "a
   b" becomes a%20b. */
static void write_escaped(FILE *f, const char *s) {
  if (!s || !*s) {
    fputs("%", f); /* a lone percent sign stands for the empty name */
    return;
  }
  /* Read as unsigned bytes, because a negative char would print as more than two hex digits. */
  for (const unsigned char *p = (const unsigned char *)s; *p; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
        *p == '_' || *p == '.' || *p == '-')
      fputc(*p, f);
    else
      fprintf(f, "%%%02X", *p);
  }
}

/* With a repeated name the first one remembered wins; -1 means that the name is unknown. */
static gint32 find_item(const char *name) {
  for (int i = 0; i < item_count; ++i)
    if (!strcmp(item_names[i], name)) return item_ids[i];
  return -1;
}

static void remember(const char *name, gint32 id) {
  /* Once the table is full further names are not recorded, and find_item gives -1 for them. */
  if (item_count < MAX_NAMES) {
    item_names[item_count] = g_strdup(name);
    item_ids[item_count] = id;
    ++item_count;
  }
}

static void forget_all(void) {
  for (int i = 0; i < item_count; ++i) g_free(item_names[i]);
  item_count = 0;
  gint n = 0;
  /* Lists every image open in GIMP, not just those of the scenario, so each case starts from an
     empty session. The array belongs to the caller. */
  gint *images = gimp_image_list(&n);
  for (int i = 0; i < n; ++i) gimp_image_delete(images[i]);
  g_free(images);
  /* The old ID no longer names an image, so a call made before the next image command passes -1. */
  current_image = -1;
}

/* ---- Pixels ---- */

static const Babl *u8_format(int channels) {
  /* The primed formats hold gamma-encoded values, and the number of channels is also the number of
     bytes per pixel, which the buffer sizes below rely on. */
  switch (channels) {
  case 1: return babl_format("Y' u8");
  case 2: return babl_format("Y'A u8");
  case 3: return babl_format("R'G'B' u8");
  default: return babl_format("R'G'B'A u8");
  }
}

/* An indexed layer is not RGB, so it counts as one channel, plus one with alpha. */
static int drawable_channels(gint32 drawable) {
  return (gimp_drawable_is_rgb(drawable) ? 3 : 1) + (gimp_drawable_has_alpha(drawable) ? 1 : 0);
}

static void fill_pattern(gint32 layer, int seed) {
  const int w = gimp_drawable_width(layer), h = gimp_drawable_height(layer);
  const int c = drawable_channels(layer);
  /* The cast makes the product a gsize before it can overflow an int. */
  guchar *buf = g_malloc((gsize)w * h * c);
  /* Rows follow each other with interleaved channels. With seed 3, channel 1 at (2, 1) gets 93 +
     14 + 13 + 29 = 149. */
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < c; ++k) buf[((gsize)y * w + x) * c + k] = (guchar)((seed * 31 + x * 7 + y * 13 + k * 29) % 256);
  GeglBuffer *buffer = gimp_drawable_get_buffer(layer);
  gegl_buffer_set(buffer, GEGL_RECTANGLE(0, 0, w, h), 0, u8_format(c), buf, GEGL_AUTO_ROWSTRIDE);
  /* Releasing the buffer sends the written tiles to GIMP, so this comes before
     gimp_drawable_update announces the changed area. */
  g_object_unref(buffer);
  g_free(buf);
  gimp_drawable_update(layer, 0, 0, w, h);
}

/* ---- Dumps ---- */

static void dump_layers(FILE *f, gint32 image, gint *ids, gint n, int depth) {
  /* Looked up again for every group level, so a layer nested in a group can be marked active too. */
  const gint32 active = gimp_image_get_active_layer(image);
  for (int i = 0; i < n; ++i) {
    const gint32 id = ids[i];
    gchar *name = gimp_item_get_name(id);
    gint x = 0, y = 0;
    /* Offsets are relative to the image, also for a layer inside a group. */
    gimp_drawable_offsets(id, &x, &y);
    const int group = gimp_item_is_group(id) ? 1 : 0;
    const int w = gimp_drawable_width(id), h = gimp_drawable_height(id);
    /* For an indexed layer this gives one byte for the position and one for alpha, if present,
       which matches its own format. */
    const int c = drawable_channels(id);
    /* An indexed layer is read in its own format: palette positions. */
    const Babl *format = gimp_drawable_is_indexed(id) ? gimp_drawable_get_format(id) : u8_format(c);
    fprintf(f, "layer %d ", depth);
    write_escaped(f, name);
    fprintf(f, " group=%d mode=%d opacity=%.4f x=%d y=%d w=%d h=%d c=%d visible=%d active=%d pos=%d", group,
            (int)gimp_layer_get_mode(id), gimp_layer_get_opacity(id), x, y, w, h, c,
            gimp_item_get_visible(id) ? 1 : 0, id == active ? 1 : 0,
            gimp_image_get_item_position(image, id));
    g_free(name);
    /* A group has no pixels of its own in the dump; its children are written with theirs instead. */
    if (!group) {
      guchar *buf = g_malloc((gsize)w * h * c);
      GeglBuffer *buffer = gimp_drawable_get_buffer(id);
      gegl_buffer_get(buffer, GEGL_RECTANGLE(0, 0, w, h), 1.0, format, buf, GEGL_AUTO_ROWSTRIDE,
                      GEGL_ABYSS_NONE);
      g_object_unref(buffer);
      fputs(" pixels=", f);
      /* Two hex digits per byte, row by row with interleaved channels: a 2 x 1 RGB layer gives 12
         digits. */
      for (gsize k = 0; k < (gsize)w * h * c; ++k) fprintf(f, "%02x", buf[k]);
      g_free(buf);
    }
    /* Ends the line before the recursion, so the children follow their group as separate lines
       with a greater depth. */
    fputc('\n', f);
    if (group) {
      gint m = 0;
      gint *children = gimp_item_get_children(id, &m);
      dump_layers(f, image, children, m, depth + 1);
      g_free(children);
    }
  }
}

static void dump_images(FILE *f) {
  gint n = 0;
  gint *images = gimp_image_list(&n);
  /* Oldest image first. */
  for (int i = n - 1; i >= 0; --i) {
    gint m = 0;
    gint *layers = gimp_image_get_layers(images[i], &m);
    /* Base type and precision are written as the numbers of GIMP's enumerations. */
    fprintf(f, "image %s w=%d h=%d base=%d precision=%d\n", images[i] == current_image ? "current" : "other",
            gimp_image_width(images[i]), gimp_image_height(images[i]), (int)gimp_image_base_type(images[i]),
            (int)gimp_image_get_precision(images[i]));
    if (gimp_image_base_type(images[i]) == GIMP_INDEXED) {
      gint colors = 0;
      guchar *colormap = gimp_image_get_colormap(images[i], &colors);
      fputs("colormap ", f);
      /* Three bytes per colour, in palette order, so a pixel value p in the layers below names the
         triple that starts at byte 3 * p. */
      for (gint k = 0; k < 3 * colors; ++k) fprintf(f, "%02x", colormap[k]);
      fputc('\n', f);
      g_free(colormap);
    }
    dump_layers(f, images[i], layers, m, 0);
    g_free(layers);
  }
  g_free(images);
  /* Marks the end of the dump, since the number of images and layers is not written ahead. */
  fputs("end\n", f);
}

static void dump_info(FILE *f) {
  gchar *blurb = NULL, *help = NULL, *author = NULL, *copyright = NULL, *date = NULL;
  GimpPDBProcType type;
  gint nargs = 0, nvals = 0;
  GimpParamDef *params = NULL, *values = NULL;
  /* Fails when the procedure is not registered. The result then says so, and the strings and
     arrays are still NULL, so there is nothing to free. */
  if (!gimp_procedural_db_proc_info("plug-in-vamo-qt", &blurb, &help, &author, &copyright, &date, &type,
                                    &nargs, &nvals, &params, &values)) {
    fputs("info missing\n", f);
    return;
  }
  fputs("info blurb=", f);
  write_escaped(f, blurb);
  fputs(" help=", f);
  write_escaped(f, help);
  fputs(" date=", f);
  write_escaped(f, date);
  fprintf(f, " type=%d nargs=%d nvals=%d\n", (int)type, nargs, nvals);
  for (int i = 0; i < nargs; ++i) {
    fprintf(f, "arg %d %d ", i, (int)params[i].type);
    write_escaped(f, params[i].name);
    fputc(' ', f);
    write_escaped(f, params[i].description);
    fputc('\n', f);
  }
  gimp_destroy_paramdefs(params, nargs);
  gimp_destroy_paramdefs(values, nvals);
  g_free(blurb);
  g_free(help);
  g_free(author);
  g_free(copyright);
  g_free(date);

  /* Menu path and image types, from the plug-in database. */
  gint nret = 0;
  /* An empty search string matches all plug-ins, so the right one is picked out by name below. */
  GimpParam *ret = gimp_run_procedure("gimp-plugins-query", &nret, GIMP_PDB_STRING, "", GIMP_PDB_END);
  /* The status comes first, then six pairs of a count and an array, 13 values in all. A failed
     query returns fewer, so this is checked before indexing. */
  if (nret >= 13 && ret[0].data.d_status == GIMP_PDB_SUCCESS) {
    const gint count = ret[1].data.d_int32;
    for (int i = 0; i < count; ++i) {
      /* The arrays run in parallel: entry i of the procedure names (12) belongs to entry i of the
         menu paths (2) and image types (8). The loop goes on after a match, so each entry gets its
         own line. */
      if (strcmp(ret[12].data.d_stringarray[i], "plug-in-vamo-qt")) continue;
      fputs("menu path=", f);
      write_escaped(f, ret[2].data.d_stringarray[i]);
      fputs(" types=", f);
      write_escaped(f, ret[8].data.d_stringarray[i]);
      fputc('\n', f);
    }
  }
  gimp_destroy_params(ret, nret);
}

/* ---- Commands ---- */

static void do_call(FILE *f, int run_mode, int input, int output, const char *command) {
  /* Asked for at the time of the call, so an earlier "active" command decides which drawable is
     passed. */
  const gint32 active = current_image >= 0 ? gimp_image_get_active_layer(current_image) : -1;
  gint nret = 0;
  /* Type and value alternate up to GIMP_PDB_END, in the order of the called procedure's arguments.
     The call returns only when that procedure has finished. */
  GimpParam *ret = gimp_run_procedure("plug-in-vamo-qt", &nret, GIMP_PDB_INT32, run_mode, GIMP_PDB_IMAGE,
                                      current_image, GIMP_PDB_DRAWABLE, active, GIMP_PDB_INT32, input,
                                      GIMP_PDB_INT32, output, GIMP_PDB_STRING, command, GIMP_PDB_END);
  /* -1 stands for a call that returned no values at all, which no GIMP status uses. */
  fprintf(f, "status %d nret=%d", nret > 0 ? (int)ret[0].data.d_status : -1, nret);
  /* A failed procedure can send an error text as its second value; the type is checked because a
     successful one may return something else there. */
  if (nret > 1 && ret[1].type == GIMP_PDB_STRING) {
    fputs(" message=", f);
    write_escaped(f, ret[1].data.d_string);
  }
  fputc('\n', f);
  gimp_destroy_params(ret, nret);
}

static gint32 add_layer(gint32 layer, const char *parent) {
  /* A missing parent or "-" means the top level of the image. */
  const gint32 parent_id = (parent && strcmp(parent, "-")) ? find_item(parent) : -1;
  gint n = 0;
  /* Only the count is wanted, so the array is freed at once. Position 0 is the top, so inserting
     at n puts the layer below the n present ones and scenarios list layers from top to bottom. */
  gint *ids = parent_id >= 0 ? gimp_item_get_children(parent_id, &n) : gimp_image_get_layers(current_image, &n);
  g_free(ids);
  gimp_image_insert_layer(current_image, layer, parent_id >= 0 ? parent_id : -1, n);
  return layer;
}

static void run_scenario(FILE *in, FILE *f) {
  /* A command with its line end must fit in 65535 characters; fgets would hand out the rest as
     another line. */
  char line[65536];
  while (fgets(line, sizeof line, in)) {
    /* Cuts at the first CR or LF, so both kinds of line ends work. */
    line[strcspn(line, "\r\n")] = 0;
    char *save = NULL;
    /* strtok_r cuts the line up in place and treats several spaces as one. The arguments go
       straight to atoi and strcmp, so a scenario must give all those that are not optional. */
    char *word = strtok_r(line, " ", &save);
    if (!word || word[0] == '#') continue;
    if (!strcmp(word, "case")) {
      forget_all();
      /* The name is echoed as it was written, still escaped, so it stays one token in the result. */
      fprintf(f, "case %s\n", strtok_r(NULL, " ", &save));
    } else if (!strcmp(word, "image")) {
      const int w = atoi(strtok_r(NULL, " ", &save));
      const int h = atoi(strtok_r(NULL, " ", &save));
      const char *kind = strtok_r(NULL, " ", &save);
      /* Any kind other than "gray" makes an RGB image. */
      current_image = gimp_image_new(w, h, !strcmp(kind, "gray") ? GIMP_GRAY : GIMP_RGB);
    } else if (!strcmp(word, "layer")) {
      char *name = strtok_r(NULL, " ", &save);
      const int w = atoi(strtok_r(NULL, " ", &save));
      const int h = atoi(strtok_r(NULL, " ", &save));
      const char *type = strtok_r(NULL, " ", &save);
      const int x = atoi(strtok_r(NULL, " ", &save));
      const int y = atoi(strtok_r(NULL, " ", &save));
      const double opacity = atof(strtok_r(NULL, " ", &save));
      const int mode = atoi(strtok_r(NULL, " ", &save));
      const int visible = atoi(strtok_r(NULL, " ", &save));
      const int seed = atoi(strtok_r(NULL, " ", &save));
      const char *parent = strtok_r(NULL, " ", &save);
      /* An unlisted type falls back to RGB without alpha. */
      GimpImageType t = !strcmp(type, "rgba")    ? GIMP_RGBA_IMAGE
                        : !strcmp(type, "gray")  ? GIMP_GRAY_IMAGE
                        : !strcmp(type, "graya") ? GIMP_GRAYA_IMAGE
                                                 : GIMP_RGB_IMAGE;
      /* Done after the line is split, so an escaped space does not end the name. */
      unescape(name);
      const gint32 layer = gimp_layer_new(current_image, name, w, h, t, opacity, (GimpLayerMode)mode);
      add_layer(layer, parent);
      gimp_layer_set_offsets(layer, x, y);
      gimp_item_set_visible(layer, visible);
      fill_pattern(layer, seed);
      /* Stores the scenario's name, not the one GIMP holds, because GIMP may rename a layer whose
         name is already taken. */
      remember(name, layer);
    } else if (!strcmp(word, "group")) {
      char *name = strtok_r(NULL, " ", &save);
      const char *parent = strtok_r(NULL, " ", &save);
      unescape(name);
      const gint32 group = gimp_layer_group_new(current_image);
      /* A new group is created without a name argument, so the name is set separately. */
      gimp_item_set_name(group, name);
      add_layer(group, parent);
      remember(name, group);
    } else if (!strcmp(word, "active")) {
      char *name = strtok_r(NULL, " ", &save);
      unescape(name);
      gimp_image_set_active_layer(current_image, find_item(name));
    } else if (!strcmp(word, "select")) {
      const double x = atof(strtok_r(NULL, " ", &save));
      const double y = atof(strtok_r(NULL, " ", &save));
      const double w = atof(strtok_r(NULL, " ", &save));
      const double h = atof(strtok_r(NULL, " ", &save));
      gimp_image_select_rectangle(current_image, GIMP_CHANNEL_OP_REPLACE, x, y, w, h);
    } else if (!strcmp(word, "indexed")) {
      const int colors = atoi(strtok_r(NULL, " ", &save));
      /* Without dithering a pixel's palette position does not depend on its neighbours, which
         keeps the dump easy to predict. */
      gimp_image_convert_indexed(current_image, GIMP_CONVERT_DITHER_NONE, GIMP_CONVERT_PALETTE_GENERATE, colors,
                                 FALSE, FALSE, "");
    } else if (!strcmp(word, "call")) {
      const int run_mode = atoi(strtok_r(NULL, " ", &save));
      const int input = atoi(strtok_r(NULL, " ", &save));
      const int output = atoi(strtok_r(NULL, " ", &save));
      /* With no delimiters strtok_r returns the whole rest of the line, spaces included, or NULL
         when nothing is left. */
      char *command = strtok_r(NULL, "", &save);
      /* A writable array rather than a literal, because unescape writes the terminating zero into
         it. */
      char empty[1] = {0};
      if (!command) command = empty;
      unescape(command);
      do_call(f, run_mode, input, output, command);
    } else if (!strcmp(word, "dump")) {
      dump_images(f);
    } else if (!strcmp(word, "info")) {
      dump_info(f);
    } else {
      /* Leaves a trace in the result, so a misspelt command shows up there. */
      fprintf(f, "unknown %s\n", word);
    }
    /* Flushed after each command, so the results so far are on file even if a later call brings
       the driver down. */
    fflush(f);
  }
}

static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                GimpParam **return_vals) {
  /* Static because GIMP reads the values after run() has returned. */
  static GimpParam values[1];
  values[0].type = GIMP_PDB_STATUS;
  /* Stays the answer unless both files open, also on the early return below. */
  values[0].data.d_status = GIMP_PDB_CALLING_ERROR;
  *nreturn_vals = 1;
  *return_vals = values;
  if (nparams < 3) return;
  /* Needed before the first use of a Gegl buffer or a Babl format. */
  gegl_init(NULL, NULL);
  FILE *in = fopen(param[1].data.d_string, "r");
  FILE *out = fopen(param[2].data.d_string, "w");
  if (in && out) {
    run_scenario(in, out);
    /* The last line of a complete run; without it the result was cut short. */
    fputs("done\n", out);
    values[0].data.d_status = GIMP_PDB_SUCCESS;
  }
  /* Either file may have failed to open, and fclose must not be given NULL. */
  if (in) fclose(in);
  if (out) fclose(out);
}
