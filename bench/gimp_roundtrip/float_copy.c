/* The peer of the round trip: the smallest plug-in that reads a layer as
 * float values and writes them back, in one buffer of the whole layer. It
 * registers "plug-in-float-copy" (run mode, image, drawable). */
#include <libgimp/gimp.h>
#include <stdlib.h>

static void query(void);
static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                GimpParam **return_vals);

const GimpPlugInInfo PLUG_IN_INFO = {NULL, NULL, query, run};

MAIN()

static void query(void) {
  static const GimpParamDef args[] = {
      {GIMP_PDB_INT32, "run-mode", "Run mode"},
      {GIMP_PDB_IMAGE, "image", "Image"},
      {GIMP_PDB_DRAWABLE, "drawable", "Drawable"},
  };
  gimp_install_procedure("plug-in-float-copy", "Float copy", "Float copy", "bench", "bench", "2026", NULL,
                         "RGB*, GRAY*", GIMP_PLUGIN, G_N_ELEMENTS(args), 0, args, NULL);
}

static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                GimpParam **return_vals) {
  static GimpParam values[1];
  /* Stays an error unless the whole copy runs, so too few parameters or a failed allocation is
     reported to the caller. */
  GimpPDBStatusType status = GIMP_PDB_EXECUTION_ERROR;
  (void)name;
  *nreturn_vals = 1;
  *return_vals = values;
  if (nparams >= 3) {
    const gint32 drawable = param[2].data.d_drawable;
    gegl_init(NULL, NULL);
    const int rgb = gimp_drawable_is_rgb(drawable), alpha = gimp_drawable_has_alpha(drawable);
    /* The primed names are babl's gamma-encoded components, so an ordinary 8-bit layer is scaled
       to floats without a conversion to linear light. The channel count below must agree with this
       choice: 4 for RGB with alpha, 1 for plain gray. */
    const Babl *format = babl_format(rgb ? (alpha ? "R'G'B'A float" : "R'G'B' float")
                                         : (alpha ? "Y'A float" : "Y' float"));
    const int channels = (rgb ? 3 : 1) + (alpha ? 1 : 0);
    const int width = gimp_drawable_width(drawable), height = gimp_drawable_height(drawable);
    /* The cast comes first so that the product is computed in size_t. A 4000 x 3000 RGB layer
       takes 4000 * 3000 * 3 * 4 = 144,000,000 bytes. */
    float *values_buffer = malloc((size_t)width * height * channels * sizeof(float));
    if (values_buffer) {
      GeglRectangle rect = {0, 0, width, height};
      GeglBuffer *in = gimp_drawable_get_buffer(drawable);
      gegl_buffer_get(in, &rect, 1.0, format, values_buffer, GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
      g_object_unref(in);
      /* Results go to the shadow buffer, and the drawable itself changes only at the merge below. */
      GeglBuffer *out = gimp_drawable_get_shadow_buffer(drawable);
      gegl_buffer_set(out, &rect, 0, format, values_buffer, GEGL_AUTO_ROWSTRIDE);
      /* The shadow buffer must be released before the merge, since that is what sends its pixels
         to GIMP. */
      g_object_unref(out);
      free(values_buffer);
      /* TRUE records an undo step with the merge. The update after it marks the full area as
         changed, so that GIMP refreshes its projection of the image. */
      gimp_drawable_merge_shadow(drawable, TRUE);
      gimp_drawable_update(drawable, 0, 0, width, height);
      status = GIMP_PDB_SUCCESS;
    }
  }
  values[0].type = GIMP_PDB_STATUS;
  values[0].data.d_status = status;
}
